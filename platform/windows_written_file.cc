#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/windows_support.h"
#include "platform/written_file.h"

namespace vormix {
namespace {

// WriteFile takes a 32-bit count.
constexpr size_t kLargestWrite = size_t{1} << 30;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

const int kStandardOutput = 1;
const int kStandardError = 2;

// WriteFile on the descriptor's handle: whatever mode the C library keeps
// for the descriptor, the bytes go out as they are given.
int64_t WriteToFile(int fd, const char* data, size_t n) {
  const HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return -EBADF;
  DWORD written = 0;
  const DWORD ask = static_cast<DWORD>(n < kLargestWrite ? n : kLargestWrite);
  if (!WriteFile(h, data, ask, &written, nullptr)) {
    return -ErrorNumberOf(GetLastError());
  }
  return written;
}

bool SetModificationTime(int fd, time_t modified) {
  const FILETIME time = FileTimeOf(modified);
  return SetFileTime(HandleOf(fd), nullptr, nullptr, &time) != 0;
}

int CloseFile(int fd) { return _close(fd) == 0 ? 0 : errno; }

bool IsTerminal(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(HandleOf(fd), &mode) != 0;
}

}  // namespace vormix
