// Dates on a dump tape: five characters YYDDD, a two-digit year (00 to 59
// are 2000 to 2059, 60 to 99 are 1960 to 1999) and the day of the year.
#ifndef VORMIX_BASE_LABEL_DATE_H_
#define VORMIX_BASE_LABEL_DATE_H_

#include <cstdint>
#include <ctime>

namespace vormix {

// Splits the five characters (not tested: each counts as its signed code
// minus '0') into the full year, the month and the day within the month.
// Fills *month and *day only when the day of the year lies within the year
// and returns true then; *year is always filled.
bool SplitJulianDate(const char* chars, int32_t* year, int32_t* month,
                     int32_t* day);

// The month (1 to 12) and the day within it of day dayOfYear of a year,
// leap or not, into *month and *day. A day of 0 or less is taken as a day
// of January; returns false, and fills nothing, for a day past the year.
bool SplitDayOfYear(int32_t dayOfYear, bool leap, int32_t* month, int32_t* day);

// Writes "%-4.4d-%-2.2d-%-2.2d" of the split date into text (16 bytes).
// A day past the end of its year gives month and day 00.
void FormatLabelDate(const char* chars, char* text);

// Local midnight at the start of the date's day, into *when. Returns false,
// and leaves *when alone, unless all five characters are digits and the
// day (001 to 365, or 366 in a leap year) lies within its year.
bool GetLabelDateMidnight(const char* chars, time_t* when);

}  // namespace vormix

#endif  // VORMIX_BASE_LABEL_DATE_H_
