/*
 * Checks the readers of six-bit characters, 12-bit characters and 60-bit words, along with the
 * display-code tables, in three ways: against values worked out by hand, against codes laid out by
 * the tape writer, and against each other. GetSixBitChar is tested first, since the LoadWord60
 * test builds its expected words from it. The stream tests put the bytes in GuardedBytes, so the
 * length of a read is checked as well as its value. The field, character and string tests share
 * one word, made from kHelloCodes by WordOfCodes.
 */
#include "tape/six_bit.h"

#include <cstdlib>
#include <random>
#include <string>

#include "gtest/gtest.h"
#include "platform/test_support.h"
#include "tape/display_code.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// The word whose ten characters are the given codes, character 0 first.
Word60 WordOfCodes(const std::vector<uint8_t>& codes) {
  // Each code moves the earlier ones up six bits, so after ten codes the first stands at bits 59
  // to 54 and the last at bits 5 to 0. Codes must be below 64: a larger one would spill into its
  // neighbour.
  Word60 word = 0;
  for (uint8_t code : codes) word = word << 6 | code;
  return word;
}

// Codes 055 and 000 both come out as blanks through DisplayCodeTable, so the word reads "HELLO 012
// " with a blank from each of them.
const std::vector<uint8_t> kHelloCodes = {010, 005, 014, 014, 017,
                                          055, 033, 034, 035, 000};

// The bits are 000001 000010 000011 000100. The characters start at bit offsets 0, 6, 4 and 2 of
// their bytes, so characters 1 and 2 straddle two bytes (2 + 4 and 4 + 2 bits), while 0 and 3 lie
// within one.
TEST(SixBitCharTest, ThreeBytesHoldFourCharactersInAllFourPhases) {
  const uint8_t bytes[] = {0x04, 0x20, 0xC4};
  EXPECT_EQ(GetSixBitChar(bytes, 0), 001);
  EXPECT_EQ(GetSixBitChar(bytes, 1), 002);
  EXPECT_EQ(GetSixBitChar(bytes, 2), 003);
  EXPECT_EQ(GetSixBitChar(bytes, 3), 004);
  EXPECT_EQ(GetTwelveBitChar(bytes, 0), 00102);
  EXPECT_EQ(GetTwelveBitChar(bytes, 1), 00304);
}

// With every bit set, a missing mask would show as a value above 077 or 07777.
TEST(SixBitCharTest, AllOnesGiveCode77AndTwelveBitChar7777) {
  const uint8_t bytes[] = {0xFF, 0xFF, 0xFF};
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(GetSixBitChar(bytes, n), 077) << n;
  EXPECT_EQ(GetTwelveBitChar(bytes, 0), 07777);
  EXPECT_EQ(GetTwelveBitChar(bytes, 1), 07777);
}

// The fixed seed gives the same codes on each run, so a failure can be repeated.
TEST(SixBitCharTest, MatchesCodesLaidOutByTheTapeWriter) {
  std::mt19937 random(7);
  std::vector<uint8_t> codes(4001);
  for (uint8_t& code : codes) code = static_cast<uint8_t>(random() & 077);
  const Bytes bytes = CodesToBytes(codes);
  for (size_t n = 0; n < codes.size(); ++n) {
    ASSERT_EQ(GetSixBitChar(bytes.data(), static_cast<int32_t>(n)), codes[n])
        << "character " << n;
  }
  // The count of codes is odd, so the last one has no partner and the loop must stop before it.
  for (size_t n = 0; n + 1 < codes.size(); n += 2) {
    ASSERT_EQ(GetTwelveBitChar(bytes.data(), static_cast<int32_t>(n / 2)),
              codes[n] << 6 | codes[n + 1])
        << "12-bit character " << n / 2;
  }
}

// A stream length with the whole units it holds; bits left over at the end count for nothing.
struct StreamCase {
  size_t length;
  int32_t sixBitChars;
  int32_t twelveBitChars;
  int32_t words;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.length << " bytes";
}

class StreamLengthTest : public testing::TestWithParam<StreamCase> {};

// The last whole character of each stream is read from a stream that ends
// at a guard page, so reading a byte too many would crash.
TEST_P(StreamLengthTest, CountsWholeUnitsAndReadsNoBytePastTheEnd) {
  const StreamCase& c = GetParam();
  const int32_t length = static_cast<int32_t>(c.length);
  // 4096 bytes are 32768 bits: 5461 six-bit characters with 2 bits over, and 2730 12-bit
  // characters or 546 words with 8 bits over.
  EXPECT_EQ(WholeUnits(length, 6), c.sixBitChars);
  EXPECT_EQ(WholeUnits(length, 12), c.twelveBitChars);
  EXPECT_EQ(WholeUnits(length, 60), c.words);

  // All ones make the expected value of any whole unit known without working it out.
  Bytes ones(c.length, 0xFF);
  GuardedBytes stream(ones.data(), ones.size());
  EXPECT_EQ(GetSixBitChar(stream.data(), c.sixBitChars - 1), 077);
  if (c.twelveBitChars > 0) {
    EXPECT_EQ(GetTwelveBitChar(stream.data(), c.twelveBitChars - 1), 07777);
  }
  // For 8 and 15 bytes the 8-byte load of the last word ends exactly on the last byte: word 1 of
  // 15 bytes is read from bytes 7 to 14.
  if (c.words > 0) {
    EXPECT_EQ(LoadWord60(stream.data(), c.words - 1), kWord60Mask);
  }
}

// One byte holds no 12-bit character, 8 bytes are the fewest that hold a word, and 15 bytes are
// two words with nothing left over.
INSTANTIATE_TEST_SUITE_P(EdgeLengths, StreamLengthTest,
                         testing::Values(StreamCase{1, 1, 0, 0},
                                         StreamCase{8, 10, 5, 1},
                                         StreamCase{15, 20, 10, 2},
                                         StreamCase{4096, 5461, 2730, 546}));

TEST(SixBitCharTest, OneByteHoldsItsTopSixBits) {
  const uint8_t byte = 0x43;  // 010000 11: code 20, two bits left over
  EXPECT_EQ(GetSixBitChar(&byte, 0), 020);
}

// Covers both branches of LoadWord60: even words, shifted down by four bits, and odd words, masked
// to 60 bits.
TEST(LoadWord60Test, EqualsTenSixBitCharactersForEveryWord) {
  const Bytes bytes = RandomBytes(4096, 11);
  GuardedBytes stream(bytes.data(), bytes.size());
  const int32_t words = WholeUnits(4096, 60);
  for (int32_t w = 0; w < words; ++w) {
    Word60 expected = 0;
    for (int32_t k = 0; k < 10; ++k) {
      expected = expected << 6 | GetSixBitChar(stream.data(), 10 * w + k);
    }
    ASSERT_EQ(LoadWord60(stream.data(), w), expected) << "word " << w;
  }
}

// Character k has its top bit at 59 - 6k, so a field from bit 47, 18 bits wide, is characters 2 to
// 4. The cases include widths 0 and 24, the two ends of the permitted range, and fields that end
// at bit 0.
TEST(WordFieldTest, CutsFieldsOutOfTheHelloWord) {
  const Word60 word = WordOfCodes(kHelloCodes);
  EXPECT_EQ(GetWordField(word, 59, 6), 8u);
  EXPECT_EQ(GetWordField(word, 5, 6), 0u);
  EXPECT_EQ(GetWordField(word, 59, 0), 0u);
  EXPECT_EQ(GetWordField(word, 11, 6), 035u);
  EXPECT_EQ(GetWordField(word, 47, 18), 0141417u);  // characters 2 to 4
  EXPECT_EQ(GetWordField(word, 59, 24), 010051414u);
  EXPECT_EQ(GetWordField(word, 23, 24), 033343500u);
  EXPECT_EQ(GetWordField(word, 0, 1), 0u);
  EXPECT_EQ(GetWordField(kWord60Mask, 0, 1), 1u);
  EXPECT_EQ(GetWordField(kWord60Mask, 23, 24), 077777777u);
}

TEST(WordCharTest, ReadsCharactersZeroToNine) {
  const Word60 word = WordOfCodes(kHelloCodes);
  for (int32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(GetWordChar(word, k), kHelloCodes[static_cast<size_t>(k)]) << k;
  }
  EXPECT_EQ(GetWordDisplayChar(word, 0), 'H');
  EXPECT_EQ(GetWordDisplayChar(word, 8), '2');
}

struct DisplayStringCase {
  int32_t start;
  int32_t count;
  std::string expected;
};

void PrintTo(const DisplayStringCase& c, std::ostream* os) {
  *os << "start " << c.start << ", count " << c.count;
}

class DisplayStringTest : public testing::TestWithParam<DisplayStringCase> {};

// The longest case writes 10 characters and a NUL, 11 bytes, which leaves one of the 12 as a '#'
// to show that nothing was written beyond them.
TEST_P(DisplayStringTest, FillsCountCharactersAndANul) {
  const DisplayStringCase& c = GetParam();
  char out[12];
  std::fill(std::begin(out), std::end(out), '#');
  GetWordDisplayString(WordOfCodes(kHelloCodes), c.start, c.count, out);
  const size_t written = c.expected.size() + 1;
  // Both strings carry the NUL as a character of their own, so the comparison fails if it is
  // absent.
  EXPECT_EQ(std::string(out, written), c.expected + '\0');
  EXPECT_EQ(out[written], '#') << "a byte past the NUL was written";
}

// A count of 0 or below copies no character and still writes the NUL at out[0].
INSTANTIATE_TEST_SUITE_P(HelloWord, DisplayStringTest,
                         testing::Values(DisplayStringCase{0, 10, "HELLO 012 "},
                                         DisplayStringCase{1, 5, "ELLO "},
                                         DisplayStringCase{9, 1, " "},
                                         DisplayStringCase{3, 0, ""},
                                         DisplayStringCase{3, -2, ""}));

TEST(DisplayStringTest, ZeroWordIsTenBlanks) {
  char out[11];
  GetWordDisplayString(0, 0, 10, out);
  EXPECT_STREQ(out, "          ");
}

TEST(DisplayCodeTableTest, NotableEntries) {
  const struct {
    int code;
    char byte;
  } kEntries[] = {{000, ' '}, {001, 'A'},  {032, 'Z'}, {033, '0'},
                  {044, '9'}, {055, ' '},  {060, '?'}, {063, ':'},
                  {071, '?'}, {074, '\r'}, {077, ';'}};
  for (const auto& entry : kEntries) {
    EXPECT_EQ(DisplayCodeTable[entry.code], entry.byte)
        << "code " << std::oct << entry.code;
  }
  // Each entry is below 0x80, so text made through this table is plain ASCII.
  for (int code = 0; code < 64; ++code) {
    const unsigned char byte =
        static_cast<unsigned char>(DisplayCodeTable[code]);
    EXPECT_LT(byte, 0x80u) << "code " << std::oct << code;
  }
}

// The three tables differ where they mean to, and nowhere else.
TEST(DisplayCodeTableTest, TextTablesDifferAtTheirOwnCodes) {
  // The set of codes is given with its length, 9, because its first code is 0 and a string built
  // from the literal alone would end there.
  for (int code = 0; code < 64; ++code) {
    const bool differs = DisplayCodeTable[code] != kDisplayTextTable[code];
    const bool expected =
        std::string("\00\60\63\65\66\70\74\75\76", 9)
            .find(static_cast<char>(code)) != std::string::npos;
    EXPECT_EQ(differs, expected) << "code " << std::oct << code;
    // At 000 and 063, the two codes where this table leaves kDisplayTextTable, it has the same
    // blank and colon as DisplayCodeTable.
    const bool differs63 = kDisplay63TextTable[code] != kDisplayTextTable[code];
    EXPECT_EQ(differs63, code == 000 || code == 063)
        << "code " << std::oct << code;
  }
  EXPECT_EQ(kDisplay63TextTable[000], ' ');
  EXPECT_EQ(kDisplay63TextTable[063], ':');
}

}  // namespace
}  // namespace vormix
