#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/read_only_file.h"

namespace vormix {

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

int ReadOnlyFile::Open(const char* path) {
  ++open_calls_;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  handle_ = fd;
  identity_ = {static_cast<uint64_t>(st.st_dev),
               static_cast<uint64_t>(st.st_ino), true};
  return 0;
}

// NOLINTNEXTLINE(readability-make-member-function-const): see the header.
int64_t ReadOnlyFile::Read(void* buffer, size_t n) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, n);
    if (got >= 0) return got;
    if (errno != EINTR) return -errno;
  }
}

}  // namespace vormix
