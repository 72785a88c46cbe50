// Records shorter than the fields read from them. The labels' bytes, a
// catalog entry's words and a block's data words are read at fixed or
// computed places; where the record ends first, bytes that no record has
// written read as zero and words past the record's count as zero words:
// a word of an earlier record never shows up in a name, a date or a
// restored file.
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

Bytes Text(size_t size, const std::map<size_t, std::string>& fields) {
  Bytes bytes(size, ' ');
  for (const auto& [at, text] : fields) {
    for (size_t i = 0; i < text.size(); ++i)
      bytes[at + i] = static_cast<uint8_t>(text[i]);
  }
  return bytes;
}

// A record of 32 words that is no catalog entry (its word 0 has bits 47..30
// set) and fills every slot that a short entry after it could read.
Words Filler() { return Words(32, DisplayWord("ZZZZZZZZZZ")); }

Words Shortened(Words words, size_t count) {
  words.resize(count);
  return words;
}

std::string Word(uint8_t low) {
  return std::string(1, static_cast<char>(low)) + std::string(7, '\0');
}

struct ShortCase {
  const char* label;
  Bytes image;
  const char* action;
  std::string out;
  std::map<std::string, std::string> files;  // restored files, by name
  std::string err = "";  // standard error, TAPE for the tape path
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.label; }

std::vector<ShortCase> ShortCases() {
  const std::string heading = "Dump of VRN SAMPLE, created 1986-05-03\n";
  return {
      // Records 2 to 4 are missing, so the date is read from record 1 too,
      // past its end: six bytes, the rest of the buffer never written.
      {"LabelOfSixBytesAlone",
       TapeWriter().Record(Text(6, {{0, "VOL1AB"}})).bytes(),
       "pflist",
       "Dump of VRN AB, created 1472-01--5328\n",
       {},
       "vormix: TAPE: record 1 is not a VOL1 label; this may not be a dump "
       "tape\n"},
      {"DateFromRecordOneWhenTheOthersAreMissing",
       TapeWriter()
           .Record(Text(80, {{0, "VOL1VOLUME"}, {42, "99060"}}))
           .bytes(),
       "pflist",
       "Dump of VRN VOLUME, created 1999-03-01\n",
       {}},
      // Record 3 is read but ends before byte 42: its date bytes are still
      // those that record 2 left.
      {"ShortRecordThreeKeepsTheBytesOfRecordTwo",
       TapeWriter()
           .Record(Text(80, {{0, "VOL1SHORT3"}}))
           .Record(Text(80, {{42, "84366"}}))
           .Record(Text(10, {}))
           .Record(Text(80, {}))
           .bytes(),
       "pflist",
       "Dump of VRN SHORT3, created 1984-12-31\n",
       {}},
      // An entry of 12 words after a record of 32: words 12, 13 and 31 are
      // zero words (blanks), not the Zs of the record before.
      {"EntryOfTwelveWordsListsZeroWords",
       TapeWriter()
           .DumpLabels("SAMPLE", "86123")
           .WordRecord(Filler())
           .WordRecord(Shortened(
               CatalogEntry("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "86100", 2), 12))
           .bytes(),
       "pflist",
       heading + "ABCDEFGHIJKLMNOPQRST" + std::string(20, ' ') +
           " 1824-01--1776\n",
       {}},
      {"EntryOfTwelveWordsRestoresUnderTheShortName",
       TapeWriter()
           .DumpLabels("SAMPLE", "86123")
           .WordRecord(Filler())
           .WordRecord(Shortened(
               CatalogEntry("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "86100", 11), 12))
           .WordRecord({ControlWord(0, 1), 7, ControlWord(3, 0)})
           .bytes(),
       "pfload",
       "Loading from VRN SAMPLE, created 1986-05-03\nCopying "
       "ABCDEFGHIJKLMNOPQRST\n"
       "EOI flag encountered.\n",
       {{"ABCDEFGHIJKLMNOPQRST", Word(7)}}},
      // A block of 40 words in a record of 4: only its 3 data words are
      // written, none of the slots that the 32-word entry left behind.
      {"BlockLongerThanItsRecord",
       TapeWriter()
           .DumpLabels("SAMPLE", "86123")
           .WordRecord(CatalogEntry("STALE", "86100"))
           .WordRecord({ControlWord(0, 40), 1, 2, 3})
           .WordRecord({ControlWord(3, 0)})
           .bytes(),
       "pfload",
       "Loading from VRN SAMPLE, created 1986-05-03\nCopying STALE\nEOI flag "
       "encountered.\n",
       {{"STALE", Word(1) + Word(2) + Word(3)}}},
  };
}

class ShortRecordTest : public testing::TestWithParam<ShortCase> {};

TEST_P(ShortRecordTest, ReadsZeroPastTheRecordNeverAnEarlierRecord) {
  const ShortCase& c = GetParam();
  ScratchDir dir;
  ScratchDir restored;
  ASSERT_TRUE(TapeWriter().Raw(c.image).WriteTo(dir.File("tape.tap")));
  RunOptions options;
  options.cwd = restored.path();
  const RunResult run =
      RunVormix({"-a", c.action, dir.File("tape.tap")}, options);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, WithTapePath(c.err, dir.File("tape.tap")));
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> names;
  for (const auto& [name, content] : c.files) {
    names.push_back(name);
    EXPECT_EQ(ReadFile(restored.File(name)), content) << name;
  }
  EXPECT_EQ(ListDir(restored.path()), names);
}

INSTANTIATE_TEST_SUITE_P(FixedPlaces, ShortRecordTest,
                         testing::ValuesIn(ShortCases()),
                         [](const testing::TestParamInfo<ShortCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vormix
