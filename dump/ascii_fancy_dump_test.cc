#include "dump/ascii_fancy_dump.h"

#include <random>
#include <string>

#include "gtest/gtest.h"
#include "tape/six_bit.h"
#include "tests/captured_output.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

std::string AsciiFancyDump(const Bytes& bytes) {
  CapturedOutput captured;
  DumpAsciiFancyRecord(1, bytes.data(), static_cast<int32_t>(bytes.size()),
                       captured.out());
  return captured.Text();
}

struct FancyCase {
  const char* name;
  Bytes bytes;
  std::string expected;
};

void PrintTo(const FancyCase& c, std::ostream* os) { *os << c.name; }

class AsciiFancyDumpTest : public testing::TestWithParam<FancyCase> {};

TEST_P(AsciiFancyDumpTest, WritesTheWorkedExample) {
  const FancyCase& c = GetParam();
  EXPECT_EQ(AsciiFancyDump(c.bytes), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, AsciiFancyDumpTest,
    testing::Values(
        FancyCase{"TwoLines",
                  {0x04, 0x80, 0x69, 0x02, 0x10, 0x00, 0x00, 0x00, 0x4F, 0x04,
                   0xB0, 0x00, 0x00, 0x00, 0x00},
                  "Hi!\nOK\n"},
        FancyCase{"ZeroInsideAWordIsDropped",
                  {0x04, 0x10, 0x00, 0x04, 0x20, 0x00, 0x00, 0x00},
                  "AB\n"},
        FancyCase{"OneByteHoldsNoCharacter", {0x41}, ""},
        FancyCase{"FiveNonzeroCharactersEndNoLine",
                  TwelveBitCharsToBytes({'A', 'B', 'C', 'D', 'E'}), "ABCDE"},
        FancyCase{"ZeroWordsAreEmptyLines", Bytes(15, 0x00), "\n\n"},
        FancyCase{"FourBytesEndNoLine", TwelveBitCharsToBytes({0x041, 0x000}), "A"},
        FancyCase{"FourZeroBytesWriteNothing", Bytes(4, 0x00), ""},
        FancyCase{"HighBitsAreDropped",
                  TwelveBitCharsToBytes({0x100, 0x141, 0xF0A, 0x000, 0x000}),
                  std::string("\0A\n\n", 4)},
        FancyCase{"LineFeedCharacterInLastPlace",
                  TwelveBitCharsToBytes({0x000, 0x000, 0x000, 0x000, 0x00A}), "\n"},
        // Seven characters, the last two of an incomplete word.
        FancyCase{"IncompleteLastWord",
                  TwelveBitCharsToBytes({'a', 0, 0, 0, 0, 'b', 0}), "a\nb"}));
// clang-format on

// The same text, character by character with GetTwelveBitChar.
std::string ExpectedText(const Bytes& bytes) {
  std::string text;
  const int32_t chars = WholeUnits(static_cast<int32_t>(bytes.size()), 12);
  for (int32_t i = 0; i < chars; ++i) {
    const int32_t c = GetTwelveBitChar(bytes.data(), i);
    if (c != 0) {
      text += static_cast<char>(c & 0xFF);
    } else if ((i + 1) % 5 == 0) {
      text += '\n';
    }
  }
  return text;
}

// Records of every length from 1 to 300 bytes and a few of the largest,
// written one after another into one output. Characters are zero half the
// time, so that every place in a word is sometimes zero.
TEST(AsciiFancyDumpTest, EveryLengthMatchesTheCharacterByCharacterText) {
  CapturedOutput captured;
  std::string expected;
  std::mt19937 random(9);
  std::vector<size_t> lengths;
  for (size_t length = 1; length <= 300; ++length) lengths.push_back(length);
  lengths.insert(lengths.end(), 200, 4096);
  for (size_t length : lengths) {
    Bytes bytes(length);
    for (size_t i = 0; i + 1 < length; i += 3) {
      const bool zero = random() & 1;
      for (size_t k = i; k < i + 3 && k < length; ++k) {
        bytes[k] = zero ? 0 : static_cast<uint8_t>(random());
      }
    }
    DumpAsciiFancyRecord(1, bytes.data(), static_cast<int32_t>(length),
                         captured.out());
    expected += ExpectedText(bytes);
  }
  const std::string text = captured.Text();
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected) << "the texts differ";
}

// Records whose characters come one by one from a table: zero, and values
// with bits only in the top, middle or bottom four of the twelve, which lie
// in different bytes for an even and an odd character. Every pattern of
// zero characters within a word and a pair of words turns up.
TEST(AsciiFancyDumpTest, CharactersWithBitsInOneNibbleMatchTheReference) {
  const uint16_t kChars[] = {0x000, 0x001, 0x008, 0x010, 0x080,
                             0x100, 0x800, 0x00A, 0xF0A, 0xFFF};
  CapturedOutput captured;
  std::string expected;
  std::mt19937 random(12);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint16_t> chars(2 + random() % 800);
    for (uint16_t& c : chars) {
      // A zero character one time in three; every entry of the table often.
      c = random() % 3 == 0 ? 0 : kChars[random() % std::size(kChars)];
    }
    const Bytes bytes = TwelveBitCharsToBytes(chars);
    DumpAsciiFancyRecord(1, bytes.data(), static_cast<int32_t>(bytes.size()),
                         captured.out());
    expected += ExpectedText(bytes);
  }
  const std::string text = captured.Text();
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected) << "the texts differ";
}

}  // namespace
}  // namespace vormix
