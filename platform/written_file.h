// The calls on a file descriptor open for writing (standard output,
// standard error or a restored file), which differ between systems.
#ifndef VORMIX_PLATFORM_WRITTEN_FILE_H_
#define VORMIX_PLATFORM_WRITTEN_FILE_H_

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/file_identity.h"

namespace vormix {

// The descriptors of standard output and standard error.
extern const int kStandardOutput;
extern const int kStandardError;

// Writes up to n bytes to fd. Returns how many it wrote, or a negative
// error number; a pipe whose reader has gone gives -EPIPE.
int64_t WriteToFile(int fd, const char* data, size_t n);

// Gives fd the modification time modified; false when the file system
// refuses it.
bool SetModificationTime(int fd, time_t modified);

// Closes fd. Returns 0, or the error number of a failed close.
int CloseFile(int fd);

// True when fd is a terminal (a console on Windows).
bool IsTerminal(int fd);

}  // namespace vormix

#endif  // VORMIX_PLATFORM_WRITTEN_FILE_H_
