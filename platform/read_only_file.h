// ReadOnlyFile: a file opened for reading alone, front to back: the tape
// image.
#ifndef VORMIX_PLATFORM_READ_ONLY_FILE_H_
#define VORMIX_PLATFORM_READ_ONLY_FILE_H_

#include <cstddef>
#include <cstdint>

#include "platform/file_identity.h"

namespace vormix {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens the file at path (UTF-8). Returns 0, or the C library's error
  // number for the failure: ENOENT, EACCES, and EISDIR for a directory.
  int Open(const char* path);

  // Reads up to n bytes at the current offset. Returns how many it read,
  // 0 at the end of the file, or a negative error number. Not const, though
  // the handle is not changed: the offset in the file moves.
  int64_t Read(void* buffer, size_t n);

  // The identity of the open file; unknown while none is open.
  FileIdentity Identity() const { return identity_; }

  // How many times Open has been called in this process: the image is
  // opened once, however it is tried, and the tests hold it to that.
  static int64_t OpenCalls() { return open_calls_; }

 private:
  inline static int64_t open_calls_ = 0;

  intptr_t handle_ = -1;  // a descriptor, or a Windows HANDLE
  FileIdentity identity_;
};

}  // namespace vormix

#endif  // VORMIX_PLATFORM_READ_ONLY_FILE_H_
