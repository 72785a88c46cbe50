/*
 * Writes, dates and closes files by descriptor, handing errno back in the result where the caller
 * needs it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/written_file.h"

namespace vormix {

const int kStandardOutput = STDOUT_FILENO;
const int kStandardError = STDERR_FILENO;

int64_t WriteToFile(int fd, const char* data, size_t n) {
  for (;;) {
    const ssize_t written = ::write(fd, data, n);
    // A short count is returned as it is, so the caller must write the rest.
    if (written >= 0) return written;
    if (errno != EINTR) return -errno;
  }
}

bool SetModificationTime(int fd, time_t modified) {
  // UTIME_OMIT leaves the access time unchanged.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
  return ::futimens(fd, times) == 0;
}

int CloseFile(int fd) { return ::close(fd) == 0 ? 0 : errno; }

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace vormix
