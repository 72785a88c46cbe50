#include "base/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/written_file.h"

namespace vormix {

Output::Output(int fd) : fd_(fd), buffer_(kCapacity) {}

Output::~Output() { Drain(); }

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
  const char* text = room;
  std::unique_ptr<char[]> longer;
  if (n >= 0 && static_cast<size_t>(n) >= kRoom) {
    longer.reset(new char[static_cast<size_t>(n) + 1]);
    std::vsnprintf(longer.get(), static_cast<size_t>(n) + 1, format, again);
    text = longer.get();
  }
  va_end(again);
  if (n < 0) return;
  const size_t length = static_cast<size_t>(n);
  if (message_form_ != nullptr) {
    // The text may lie in the room reserved, where the form's writes go.
    message_form_(std::string(text, length), *this);
  } else if (text == room) {
    Commit(length);
  } else {
    Write(text, length);
  }
}

std::string Output::InLine(const char* text) const {
  std::string field(text);
  if (!presentation_.shows_control_bytes()) return field;
  for (size_t at = 0; (at = field.find('\n', at)) != std::string::npos;) {
    field.replace(at, 1, "^J");
  }
  return field;
}

int Output::Flush() {
  Drain();
  return error_;
}

void Output::Drain() {
  WriteOut(buffer_.get(), used_);
  given_ += static_cast<int64_t>(used_);
  used_ = 0;
}

void Output::DrainLines(size_t n) {
  if (std::memchr(buffer_.get() + used_ - n, '\n', n) != nullptr) Drain();
}

void Output::WriteSlow(const void* data, size_t n) {
  // The buffer is filled before it is written out, so that a run of small
  // writes costs one write(2) for every kCapacity bytes.
  const char* bytes = static_cast<const char*>(data);
  const size_t fits = kCapacity - used_;
  std::memcpy(buffer_.get() + used_, bytes, fits);
  used_ = kCapacity;
  Drain();
  bytes += fits;
  n -= fits;
  if (n >= kCapacity) {
    WriteOut(bytes, n);
    given_ += static_cast<int64_t>(n);
  } else {
    std::memcpy(buffer_.get(), bytes, n);
    used_ = n;
    if (by_lines_) DrainLines(n);
  }
}

void Output::WriteOut(const char* data, size_t n) {
  if (!presentation_.ChangesBytes()) {
    WriteAll(data, n);
    return;
  }
  while (n > 0 && error_ == 0) {
    const TextPresentation::Piece piece = presentation_.Present(data, n);
    WriteAll(piece.bytes, piece.size);
    data += piece.taken;
    n -= piece.taken;
  }
}

void Output::WriteAll(const char* data, size_t n) {
  while (n > 0 && error_ == 0) {
    const int64_t written = WriteToFile(fd_, data, n);
    if (written < 0) {
      error_ = static_cast<int>(-written);
    } else if (written == 0) {
      error_ = EIO;  // no progress: never spin
    } else {
      data += written;
      n -= static_cast<size_t>(written);
      written_ += written;
    }
  }
}

}  // namespace vormix
