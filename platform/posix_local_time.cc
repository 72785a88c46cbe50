/*
 * Converts between local dates and time_t with mktime and localtime_r, which count years from 1900
 * and months from 0.
 */
#include "platform/local_time.h"

namespace vormix {

bool LocalMidnight(int year, int month, int day, time_t* when) {
  std::tm local{};
  // March 2024 goes in as tm_year 124 and tm_mon 2; LocalDate adds the same offsets back.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_isdst = -1;  // whatever the zone's rule is on that day
  const time_t midnight = std::mktime(&local);
  if (midnight == static_cast<time_t>(-1)) return false;
  *when = midnight;
  return true;
}

bool LocalDate(time_t when, int* year, int* month, int* day, int* seconds) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return false;
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
  *seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return true;
}

}  // namespace vormix
