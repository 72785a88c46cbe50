#include "tape/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace vormix {

Output::Output(int fd) : fd_(fd), buffer_(kCapacity) {}

Output::~Output() = default;

void Output::Printf(const char* format, ...) {
  // Most messages fit in the room reserved for them; a longer one (a long
  // path, say) is formatted again into a buffer of its own size.
  constexpr size_t kRoom = 1024;
  char* room = Reserve(kRoom);
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(room, kRoom, format, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < kRoom) {
    Commit(static_cast<size_t>(n));
  } else if (n >= 0) {
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(n) + 1]);
    std::vsnprintf(text.get(), static_cast<size_t>(n) + 1, format, again);
    Write(text.get(), static_cast<size_t>(n));
  }
  va_end(again);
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
