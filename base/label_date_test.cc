#include "base/label_date.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "gtest/gtest.h"
#include "platform/local_time.h"

namespace vormix {
namespace {

std::string Formatted(const char* chars) {
  char text[16];
  FormatLabelDate(chars, text);
  return text;
}

struct DateCase {
  const char* chars;  // five characters
  const char* text;
};

void PrintTo(const DateCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.chars, 5));
}

class FormatLabelDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(FormatLabelDateTest, WritesYearMonthDay) {
  EXPECT_EQ(Formatted(GetParam().chars), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    WithinTheYear, FormatLabelDateTest,
    testing::Values(
        DateCase{"04140", "2004-05-19"}, DateCase{"03140", "2003-05-20"},
        DateCase{"00060", "2000-02-29"}, DateCase{"99060", "1999-03-01"},
        DateCase{"60001", "1960-01-01"}, DateCase{"59365", "2059-12-31"},
        DateCase{"84366", "1984-12-31"}, DateCase{"70000", "1970-01-00"},
        DateCase{"9A001", "2007-01-01"}, DateCase{"     ", "1824-01--1776"},
        // The century turns between 59 and 60.
        DateCase{"59001", "2059-01-01"}, DateCase{"00001", "2000-01-01"},
        DateCase{"99365", "1999-12-31"},
        // Every fourth year is a leap year, 2000 included.
        DateCase{"00366", "2000-12-31"}, DateCase{"99059", "1999-02-28"},
        DateCase{"86123", "1986-05-03"},
        // The lowest values: every character code 128.
        DateCase{"\x80\x80\x80\x80\x80", "0064-01--19536"}));

// A day past the end of its year has no month and no day: both are
// written as 00.
INSTANTIATE_TEST_SUITE_P(
    PastTheEndOfTheYear, FormatLabelDateTest,
    testing::Values(DateCase{"99366", "1999-00-00"},
                    DateCase{"84367", "1984-00-00"},
                    DateCase{"00367", "2000-00-00"},
                    DateCase{"99999", "1999-00-00"},
                    DateCase{"99z00", "1999-00-00"},
                    // Code 255 counts as -1: the year 2000 - 539.
                    DateCase{"\xff\xff"
                             "366",
                             "1461-00-00"}));

TEST(FormatLabelDateTest, ReadsOnlyFiveCharacters) {
  const char chars[5] = {'0', '4', '1', '4', '0'};  // no terminator
  EXPECT_EQ(Formatted(chars), "2004-05-19");
  EXPECT_EQ(Formatted("041409"), "2004-05-19");
}

TEST(SplitJulianDateTest, FillsMonthAndDayOnlyWithinTheYear) {
  int32_t year = 0;
  int32_t month = -7;
  int32_t day = -7;
  EXPECT_FALSE(SplitJulianDate("99366", &year, &month, &day));
  EXPECT_EQ(year, 1999);
  EXPECT_EQ(month, -7);
  EXPECT_EQ(day, -7);

  EXPECT_TRUE(SplitJulianDate("00366", &year, &month, &day));
  EXPECT_EQ(year, 2000);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);
}

// Whatever the five characters, the text fits the caller's 16 bytes with
// room to spare: the longest, a day of -19536, takes 14 characters.
TEST(FormatLabelDateTest, TextNeverLongerThanFourteenCharacters) {
  const char kExtremes[] = {'\x80', '\xff', '\x01', ' ', '0', '9', 'z', '\x7f'};
  const size_t n = sizeof kExtremes;
  char chars[5];
  size_t longest = 0;
  for (size_t i = 0; i < n * n * n * n * n; ++i) {
    size_t rest = i;
    for (char& c : chars) {
      c = kExtremes[rest % n];
      rest /= n;
    }
    char text[32];
    std::memset(text, '#', sizeof text);
    FormatLabelDate(chars, text);
    const size_t length = strnlen(text, sizeof text);
    ASSERT_LE(length, 14u) << std::string(chars, 5);
    ASSERT_EQ(std::string(text + 16, 16), std::string(16, '#'));
    longest = std::max(longest, length);
  }
  EXPECT_EQ(longest, 14u);
}

struct MidnightCase {
  const char* chars;
  bool dated;
  int year, month, day;  // when dated
};

void PrintTo(const MidnightCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.chars));
}

class GetLabelDateMidnightTest : public testing::TestWithParam<MidnightCase> {};

TEST_P(GetLabelDateMidnightTest, GivesLocalMidnightOfDaysWithinTheYear) {
  const MidnightCase& c = GetParam();
  time_t when = 12345;
  ASSERT_EQ(GetLabelDateMidnight(c.chars, &when), c.dated);
  if (!c.dated) {
    EXPECT_EQ(when, 12345);
    return;
  }
  int year = 0;
  int month = 0;
  int day = 0;
  int seconds = -1;
  ASSERT_TRUE(LocalDate(when, &year, &month, &day, &seconds));
  EXPECT_EQ(year, c.year);
  EXPECT_EQ(month, c.month);
  EXPECT_EQ(day, c.day);
  EXPECT_EQ(seconds, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, GetLabelDateMidnightTest,
    testing::Values(MidnightCase{"86120", true, 1986, 4, 30},
                    MidnightCase{"00366", true, 2000, 12, 31},
                    MidnightCase{"60001", true, 1960, 1, 1},
                    MidnightCase{"59365", true, 2059, 12, 31},
                    MidnightCase{"86366", false, 0, 0, 0},
                    MidnightCase{"86000", false, 0, 0, 0},
                    MidnightCase{"86999", false, 0, 0, 0},
                    MidnightCase{"8612A", false, 0, 0, 0},
                    MidnightCase{" 6120", false, 0, 0, 0},
                    MidnightCase{"86:20", false, 0, 0, 0}));

}  // namespace
}  // namespace vormix
