#include "scan/ansi_label.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/captured_output.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

struct LabelCase {
  const char* name;
  Bytes label;
  const char* line;
};

class AnsiLabelLineTest : public testing::TestWithParam<LabelCase> {};

TEST_P(AnsiLabelLineTest, WritesTheLabelsLine) {
  const LabelCase& c = GetParam();
  ASSERT_TRUE(IsAnsiLabel(c.label.data(), kAnsiLabelLength));
  CapturedOutput out;
  WriteAnsiLabel(ReadAnsiLabel(c.label.data()), 1234, out.out());
  EXPECT_EQ(out.Text(), c.line);
}

Bytes WithField(Bytes label, size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), label.begin() + static_cast<long>(at));
  return label;
}

INSTANTIATE_TEST_SUITE_P(
    Labels, AnsiLabelLineTest,
    testing::Values(
        LabelCase{"Volume", VolumeLabel("TAPE01", "SITE OWNER"),
                  "Label VOL1 at byte 1234: volume TAPE01, owner SITE OWNER\n"},
        // The volume keeps its six characters; an empty owner stays empty.
        LabelCase{"ShortVolume", VolumeLabel("T1", ""),
                  "Label VOL1 at byte 1234: volume T1    , owner \n"},
        LabelCase{"Header1900s",
                  FileLabel("HDR1", "PAYROLL", "SET1", 1, 12, " 86123", 0),
                  "Label HDR1 at byte 1234: file PAYROLL, set SET1, section "
                  "1, sequence 12, created 1986-05-03\n"},
        // 0 before YYDDD is the 2000s; 2024 is a leap year.
        LabelCase{"Header2000s", FileLabel("HDR1", "F", "S", 2, 3, "024060", 0),
                  "Label HDR1 at byte 1234: file F, set S, section 2, "
                  "sequence 3, created 2024-02-29\n"},
        // 1900 is no leap year: day 366 lies past it.
        LabelCase{"DayPastTheYear",
                  FileLabel("HDR1", "F", "S", 1, 1, " 00366", 0),
                  "Label HDR1 at byte 1234: file F, set S, section 1, "
                  "sequence 1, created  00366\n"},
        LabelCase{"CenturyNotBlankOrZero",
                  FileLabel("HDR1", "F", "S", 1, 1, "124001", 0),
                  "Label HDR1 at byte 1234: file F, set S, section 1, "
                  "sequence 1, created 124001\n"},
        LabelCase{"NumbersThatAreNone",
                  WithField(FileLabel("HDR1", "F", "S", 1, 1, " 86001", 0), 27,
                            "AB  X0 1"),
                  "Label HDR1 at byte 1234: file F, set S, section AB, "
                  "sequence X0 1, created 1986-01-01\n"},
        LabelCase{"EndOfFile",
                  FileLabel("EOF1", "PAYROLL", "SET1", 1, 1, " 86123", 37),
                  "Label EOF1 at byte 1234: file PAYROLL, 37 blocks\n"},
        LabelCase{"EndOfVolume",
                  FileLabel("EOV1", "A FILE OF 17 BYTE", "", 1, 1, "", 0),
                  "Label EOV1 at byte 1234: file A FILE OF 17 BYTE, 0 "
                  "blocks\n"},
        LabelCase{"Header2", OtherLabel("HDR2"), "Label HDR2 at byte 1234\n"},
        LabelCase{"UserTrailer", OtherLabel("UTL9"),
                  "Label UTL9 at byte 1234\n"}),
    [](const testing::TestParamInfo<LabelCase>& info) {
      return std::string(info.param.name);
    });

TEST(AnsiLabelTest, OnlyTheNamedLabelsOfEightyBytes) {
  for (const char* name :
       {"VOL1", "HDR1", "HDR9", "EOF5", "EOV1", "UHL1", "UTL9"}) {
    EXPECT_TRUE(IsAnsiLabel(OtherLabel(name).data(), 80)) << name;
  }
  for (const char* name : {"VOL2", "HDR0", "EOFA", "hdr1", "UVL1", "HDR "}) {
    EXPECT_FALSE(IsAnsiLabel(OtherLabel(name).data(), 80)) << name;
  }
  const Bytes longer = WithField(Bytes(81, ' '), 0, "HDR1");
  EXPECT_FALSE(IsAnsiLabel(longer.data(), 81));
  EXPECT_FALSE(IsAnsiLabel(longer.data(), 79));
}

TEST(AnsiLabelTest, BlockCountOfEndLabelsOnly) {
  int64_t blocks = -1;
  EXPECT_TRUE(AnsiLabelBlockCount(
      FileLabel("EOF1", "F", "S", 1, 1, " 86001", 123456).data(), &blocks));
  EXPECT_EQ(blocks, 123456);
  EXPECT_TRUE(AnsiLabelBlockCount(
      FileLabel("EOV1", "F", "S", 1, 1, " 86001", 0).data(), &blocks));
  EXPECT_EQ(blocks, 0);
  EXPECT_FALSE(AnsiLabelBlockCount(
      FileLabel("HDR1", "F", "S", 1, 1, " 86001", 5).data(), &blocks));
  EXPECT_FALSE(AnsiLabelBlockCount(
      FileLabel("EOF2", "F", "S", 1, 1, " 86001", 5).data(), &blocks));
  EXPECT_FALSE(AnsiLabelBlockCount(
      WithField(FileLabel("EOF1", "F", "S", 1, 1, " 86001", 0), 54, "12 45 ")
          .data(),
      &blocks));
}

}  // namespace
}  // namespace vormix
