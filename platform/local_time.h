// Local time: the system's time zone, for dates as a person reads them.
// Both calls take dates before 1970 too, which the C library of Windows
// refuses.
#ifndef VORMIX_PLATFORM_LOCAL_TIME_H_
#define VORMIX_PLATFORM_LOCAL_TIME_H_

#include <ctime>

namespace vormix {

// The time at which the day year-month-day (month 1 to 12) begins, local
// time, by the zone's rule for that day. False when the system cannot say.
bool LocalMidnight(int year, int month, int day, time_t* when);

// The local date and time of day of when: *year, *month (1 to 12), *day,
// and *seconds into the day. False when the system cannot say.
bool LocalDate(time_t when, int* year, int* month, int* day, int* seconds);

}  // namespace vormix

#endif  // VORMIX_PLATFORM_LOCAL_TIME_H_
