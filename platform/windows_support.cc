/*
 * Converts text, error codes, file identities and file times between their Windows forms and the
 * portable ones. The functions share no state and may be called in any order, though ErrorNumberOf
 * needs the code from GetLastError taken before another call can change it.
 */
#include "platform/windows_support.h"

#include <cerrno>

namespace vormix {
namespace {

// Windows counts file times in 100 ns units from 1601.
constexpr uint64_t kUnitsPerSecond = 10000000ULL;
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;

}  // namespace

// The first call only measures. With length -1 the count includes the terminating null, so "ab"
// gives 3 and is cut to 2 at the end; an empty text gives an empty string, as does a failed
// conversion.
std::wstring Widen(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], n);
  wide.resize(static_cast<size_t>(n) - 1);  // the terminating null
  return wide;
}

std::string Narrow(const wchar_t* text) {
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], n, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(n) - 1);
  return narrow;
}

// Each result is a positive number, even for code 0, so callers that return a byte count can
// return its negative for an error.
int ErrorNumberOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

FileIdentity IdentityOf(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return {};
  // Each half is widened before the shift, which would otherwise exceed its 32 bits.
  const uint64_t index =
      uint64_t{info.nFileIndexHigh} << 32 | uint64_t{info.nFileIndexLow};
  return {info.dwVolumeSerialNumber, index, true};
}

// A negative time wraps when cast and the sum wraps it back: -1 becomes 11644473599 seconds from
// 1601.
FILETIME FileTimeOf(time_t seconds) {
  const uint64_t units =
      (static_cast<uint64_t>(seconds) + kSecondsFrom1601To1970) *
      kUnitsPerSecond;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(units);
  time.dwHighDateTime = static_cast<DWORD>(units >> 32);
  return time;
}

time_t TimeOf(const FILETIME& time) {
  const uint64_t units =
      uint64_t{time.dwHighDateTime} << 32 | uint64_t{time.dwLowDateTime};
  // The division drops the fraction, so half a second before 1970 gives -1.
  return static_cast<time_t>(units / kUnitsPerSecond - kSecondsFrom1601To1970);
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing path must be
  // ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace vormix
