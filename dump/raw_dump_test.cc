/*
 * Checks the raw dump's text in two ways: against literal worked examples, and against a slow
 * reference built here with snprintf and string appends. Codes are packed into bytes, dumped into
 * a CapturedOutput, and the captured text is compared with what GroupLine and ExpectedDump give.
 * FormatRawWord is compared with DumpRawGroup, whose lines are in turn compared with GroupLine, so
 * both formatters answer to one reference. The random input comes from fixed seeds, so a failure
 * repeats on the next run.
 */
#include "dump/raw_dump.h"

#include <cstdio>
#include <random>
#include <string>

#include "gtest/gtest.h"
#include "tape/display_code.h"
#include "tests/captured_output.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

std::string RawDump(int64_t recordNumber, const Bytes& bytes) {
  CapturedOutput captured;
  DumpRawRecord(recordNumber, bytes.data(), static_cast<int32_t>(bytes.size()),
                captured.out());
  return captured.Text();
}

// The line of a group of codes, written out the slow way.
std::string GroupLine(const std::vector<uint8_t>& codes) {
  std::string line;
  char field[8];
  for (uint8_t code : codes) {
    // The precision of 2 keeps a leading zero, so code 5 gives "05 " and code 077 gives "77 ".
    std::snprintf(field, sizeof field, "%-2.2o ", code);
    line += field;
  }
  // Follows the last field's own blank, so two blanks part the columns. A line of n codes is 4n +
  // 2 bytes: 6 for one code, 42 for ten.
  line += ' ';
  // The dump reads the same table, so a wrong entry in it shows up only in the literal examples.
  for (uint8_t code : codes) line += DisplayCodeTable[code];
  return line + '\n';
}

std::string Heading(int64_t recordNumber, size_t length, size_t words) {
  return "Record " + std::to_string(recordNumber) + " contains " +
         std::to_string(length) + " 8-bit bytes (" + std::to_string(words) +
         " 60-bit words):\n";
}

// The dump of a record built from codes: ten codes to a line, a shorter last
// line, then the empty line. The record is as long as its codes need: fewer
// than six bits are left over.
std::string ExpectedDump(int64_t recordNumber,
                         const std::vector<uint8_t>& codes) {
  // Rounds the bits up to whole bytes: 106 codes are 636 bits, so 80 bytes, and the heading's
  // words are 640 / 60 = 10.
  const size_t length = (6 * codes.size() + 7) / 8;
  std::string text = Heading(recordNumber, length, 8 * length / 60);
  for (size_t at = 0; at < codes.size(); at += 10) {
    const size_t end = std::min(at + 10, codes.size());
    text += GroupLine(
        std::vector<uint8_t>(codes.begin() + at, codes.begin() + end));
  }
  return text + '\n';
}

std::vector<uint8_t> RandomCodes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> codes(n);
  // The mask keeps each code within 0 to 63, the range of a six-bit code.
  for (uint8_t& code : codes) code = static_cast<uint8_t>(random() & 077);
  return codes;
}

TEST(FormatRawWordTest, EqualsTheGroupLineOfItsTenCodes) {
  std::mt19937_64 random(5);
  CapturedOutput groups;
  std::string lines;
  for (int i = 0; i < 20000; ++i) {
    const Word60 word = random() & kWord60Mask;
    uint8_t codes[10];
    for (int32_t k = 0; k < 10; ++k)
      codes[k] = static_cast<uint8_t>(GetWordChar(word, k));
    DumpRawGroup(codes, 10, groups.out());
    // FormatRawWord fills exactly 42 bytes and adds no terminating null, so the append below
    // passes the size.
    char line[42];
    FormatRawWord(word, line);
    lines.append(line, sizeof line);
  }
  const std::string text = groups.Text();
  // Must hold before the loop: it steps through both texts by the same offsets, and substr throws
  // past the end.
  ASSERT_EQ(text.size(), lines.size());
  for (size_t at = 0; at < text.size(); at += 42) {
    ASSERT_EQ(lines.substr(at, 42), text.substr(at, 42)) << "line " << at / 42;
  }
}

TEST(DumpRawGroupTest, ShortGroupsGiveShorterLines) {
  // Ten is the most codes DumpRawGroup takes, as its line is reserved for that many. The count is
  // also the seed.
  for (int32_t count = 1; count <= 10; ++count) {
    const std::vector<uint8_t> codes =
        RandomCodes(static_cast<size_t>(count), count);
    CapturedOutput captured;
    DumpRawGroup(codes.data(), count, captured.out());
    EXPECT_EQ(captured.Text(), GroupLine(codes)) << count << " codes";
  }
}

struct RawCase {
  const char* name;
  int64_t recordNumber;
  Bytes bytes;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RawCase. A failure then shows the case's name instead of its raw bytes.
void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

class DumpRawRecordTest : public testing::TestWithParam<RawCase> {};

TEST_P(DumpRawRecordTest, WritesTheWorkedExample) {
  const RawCase& c = GetParam();
  EXPECT_EQ(RawDump(c.recordNumber, c.bytes), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, DumpRawRecordTest,
    testing::Values(
        RawCase{"HelloRecord", 3, {0x20, 0x53, 0x0C, 0x3E, 0xD6, 0xDC, 0x74, 0x00},
                "Record 3 contains 8 8-bit bytes (1 60-bit words):\n"
                "10 05 14 14 17 55 33 34 35 00  HELLO 012 \n"
                "\n"},
        RawCase{"OneByte", 1, {0x41},
                "Record 1 contains 1 8-bit bytes (0 60-bit words):\n"
                "20  P\n"
                "\n"},
        RawCase{"ThreeBytes", 12, {0x04, 0x20, 0xC4},
                "Record 12 contains 3 8-bit bytes (0 60-bit words):\n"
                "01 02 03 04  ABCD\n"
                "\n"},
        // The low four bits of the last byte belong to no character.
        RawCase{"EightBytesOfZero", 2147483647, Bytes(8, 0x00),
                "Record 2147483647 contains 8 8-bit bytes (1 60-bit words):\n"
                "00 00 00 00 00 00 00 00 00 00            \n"
                "\n"},
        RawCase{"CarriageReturnAndTrailingBlanks", 4,
                CodesToBytes({074, 001, 074, 055, 055, 055, 055, 055, 055, 055}),
                "Record 4 contains 8 8-bit bytes (1 60-bit words):\n"
                "74 01 74 55 55 55 55 55 55 55  \rA\r       \n"
                "\n"}));
// clang-format on

struct LengthCase {
  size_t codes;      // the record is CodesToBytes of this many codes
  size_t length;     // its length in bytes
  size_t fullLines;  // lines of ten codes
  size_t lastLine;   // codes on a shorter last line, 0 for none
  size_t words;      // the heading's count of 60-bit words
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.length << " bytes";
}

class RawDumpLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(RawDumpLengthTest, GivesFullLinesAShorterLastLineAndAnEmptyLine) {
  const LengthCase& c = GetParam();
  const std::vector<uint8_t> codes =
      RandomCodes(c.codes, static_cast<unsigned>(c.codes));
  const Bytes bytes = CodesToBytes(codes);
  // The shape checks below rest on this length: 5461 codes are 32766 bits and fill 4096 bytes with
  // two bits to spare.
  ASSERT_EQ(bytes.size(), c.length);
  const std::string text = RawDump(9, bytes);
  EXPECT_EQ(text, ExpectedDump(9, codes));

  // The shape, counted apart from the expected text.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), Heading(9, c.length, c.words));
  size_t full = 0, shorter = 0, at = text.find('\n') + 1;
  // Stops at a line feed found right at the start of a line, which is the empty line.
  for (size_t end; (end = text.find('\n', at)) != at; at = end + 1) {
    // 30 octal, 1 blank and 10 text characters, without the line feed. A shorter line of 6 codes
    // has 4 * 6 + 1 = 25.
    if (end - at == 41) {
      ++full;
    } else {
      EXPECT_EQ(end - at, 4 * c.lastLine + 1);
      ++shorter;
    }
  }
  EXPECT_EQ(full, c.fullLines);
  EXPECT_EQ(shorter, c.lastLine == 0 ? 0u : 1u);
  EXPECT_EQ(at, text.size() - 1) << "the empty line ends the record";
}

// Ten codes leave four bits of their last byte unused, while twenty fill 15 bytes exactly. The
// last case is the longest record, 4096 bytes.
INSTANTIATE_TEST_SUITE_P(Lengths, RawDumpLengthTest,
                         testing::Values(LengthCase{1, 1, 0, 1, 0},
                                         LengthCase{10, 8, 1, 0, 1},
                                         LengthCase{20, 15, 2, 0, 2},
                                         LengthCase{106, 80, 10, 6, 10},
                                         LengthCase{5461, 4096, 546, 1, 546}));

// Records of every length from 1 to 300 bytes and a few of the largest,
// dumped one after another into one output, as the record loop does.
TEST(DumpRawRecordTest, EveryLengthMatchesTheCharacterByCharacterDump) {
  CapturedOutput captured;
  std::string expected;
  std::mt19937 random(3);
  std::vector<size_t> lengths;
  for (size_t length = 1; length <= 300; ++length) lengths.push_back(length);
  lengths.insert(lengths.end(), 30, 4096);
  int64_t recordNumber = 1;
  for (size_t length : lengths) {
    Bytes bytes(length);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    DumpRawRecord(recordNumber, bytes.data(), static_cast<int32_t>(length),
                  captured.out());
    std::vector<uint8_t> codes;
    // The bits left after the last whole code belong to no character: 2 bytes hold 2 codes and 4
    // spare bits. ExpectedDump still gets the length back from the codes, as (12 + 7) / 8 = 2.
    for (int32_t n = 0; n < WholeUnits(static_cast<int32_t>(length), 6); ++n) {
      // Reads every code singly, whereas the dump takes whole words at once and uses this call
      // just for a last incomplete word.
      codes.push_back(GetSixBitChar(bytes.data(), n));
    }
    expected += ExpectedDump(recordNumber, codes);
    ++recordNumber;
  }
  const std::string text = captured.Text();
  ASSERT_EQ(text.size(), expected.size());
  // EXPECT_EQ would print both texts on a failure, and the 30 largest records alone give over
  // 680,000 bytes.
  EXPECT_TRUE(text == expected) << "the dumps differ";
}

}  // namespace
}  // namespace vormix
