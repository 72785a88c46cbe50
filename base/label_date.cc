#include "base/label_date.h"

#include <cstdio>

#include "platform/local_time.h"

namespace vormix {
namespace {

constexpr int32_t kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30,
                                       31, 31, 30, 31, 30, 31};

int32_t DigitValue(char c) { return static_cast<signed char>(c) - '0'; }

}  // namespace

bool SplitJulianDate(const char* chars, int32_t* year, int32_t* month,
                     int32_t* day) {
  const int32_t yy = 10 * DigitValue(chars[0]) + DigitValue(chars[1]);
  *year = yy < 60 ? 2000 + yy : 1900 + yy;
  return SplitDayOfYear(100 * DigitValue(chars[2]) + 10 * DigitValue(chars[3]) +
                            DigitValue(chars[4]),
                        *year % 4 == 0, month, day);
}

bool SplitDayOfYear(int32_t dayOfYear, bool leap, int32_t* month,
                    int32_t* day) {
  int32_t remaining = dayOfYear;
  for (int32_t m = 0; m < 12; ++m) {
    const int32_t length = kDaysPerMonth[m] + (m == 1 && leap ? 1 : 0);
    if (remaining - length <= 0) {
      *month = m + 1;
      *day = remaining;
      return true;
    }
    remaining -= length;
  }
  return false;
}

void FormatLabelDate(const char* chars, char* text) {
  int32_t year = 0;
  // A day past the end of its year leaves month and day at 00.
  int32_t month = 0;
  int32_t day = 0;
  SplitJulianDate(chars, &year, &month, &day);
  std::snprintf(text, 16, "%-4.4d-%-2.2d-%-2.2d", year, month, day);
}

bool GetLabelDateMidnight(const char* chars, time_t* when) {
  for (int i = 0; i < 5; ++i) {
    if (chars[i] < '0' || chars[i] > '9') return false;
  }
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  if (!SplitJulianDate(chars, &year, &month, &day) || day == 0) return false;
  return LocalMidnight(year, month, day, when);
}

}  // namespace vormix
