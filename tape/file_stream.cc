#include "tape/file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vormix {

FileStream::~FileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int FileStream::Open(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  fd_ = fd;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  return 0;
}

size_t FileStream::Read(uint8_t* into, size_t room) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, room);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
}

}  // namespace vormix
