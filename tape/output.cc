#include "tape/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace vormix {

Output::Output(int fd) : fd_(fd), buffer_(new char[kCapacity]) {}

Output::~Output() = default;

void Output::Printf(const char* format, ...) {
  char* room = Reserve(1024);
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(room, 1024, format, args);
  va_end(args);
  if (n > 0) Commit(n < 1024 ? static_cast<size_t>(n) : 1023);
}

int Output::Flush() {
  Drain();
  return error_;
}

int Output::Close() {
  Drain();
  if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  return error_;
}

void Output::Drain() {
  WriteAll(buffer_.get(), used_);
  used_ = 0;
}

void Output::WriteSlow(const void* data, size_t n) {
  Drain();
  WriteAll(static_cast<const char*>(data), n);
}

void Output::WriteAll(const char* data, size_t n) {
  while (n > 0 && error_ == 0) {
    ssize_t written = ::write(fd_, data, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
    } else if (written == 0) {
      error_ = EIO;  // no progress: never spin
    } else {
      data += written;
      n -= static_cast<size_t>(written);
    }
  }
}

}  // namespace vormix
