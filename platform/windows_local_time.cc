/*
 * Converts between local dates and time_t through SYSTEMTIME and FILETIME. LocalMidnight goes from
 * local to universal time and then to a file time; LocalDate takes the same steps backwards.
 */
#include <windows.h>

#include "platform/local_time.h"
#include "platform/windows_support.h"

namespace vormix {

bool LocalMidnight(int year, int month, int day, time_t* when) {
  // The hour, minute and second stay zero, which makes this midnight.
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(year);
  local.wMonth = static_cast<WORD>(month);
  local.wDay = static_cast<WORD>(day);
  SYSTEMTIME universal;
  FILETIME time;
  // A null zone stands for the system's current one.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) ||
      !SystemTimeToFileTime(&universal, &time)) {
    return false;
  }
  *when = TimeOf(time);
  return true;
}

bool LocalDate(time_t when, int* year, int* month, int* day, int* seconds) {
  const FILETIME time = FileTimeOf(when);
  SYSTEMTIME universal;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&time, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return false;
  }
  *year = local.wYear;
  *month = local.wMonth;
  *day = local.wDay;
  *seconds = local.wHour * 3600 + local.wMinute * 60 + local.wSecond;
  return true;
}

}  // namespace vormix
