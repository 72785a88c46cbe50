#include "base/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/json_line.h"
#include "nlohmann/json.hpp"
#include "platform/written_file.h"

namespace vormix {
namespace {

// Writes byte c as "cat -v" shows a control byte, or as itself, a line
// feed after a carriage return when crlf is on; gives the number of bytes
// written to shown, 1 to 4.
size_t ShowByte(unsigned char c, bool crlf, char* shown) {
  constexpr unsigned char kControlEnd = 0x20;
  constexpr unsigned char kDelete = 0x7f;
  constexpr unsigned char kHighControl = 0x80;  // 80-9F: M-^@ to M-^_
  if (c >= kHighControl && c < kHighControl + kControlEnd) {
    shown[0] = 'M';
    shown[1] = '-';
    shown[2] = '^';
    shown[3] = static_cast<char>(c - kHighControl + '@');
    return 4;
  }
  if (c == kDelete || (c < kControlEnd && c != '\n' && c != '\t')) {
    shown[0] = '^';
    shown[1] = c == kDelete ? '?' : static_cast<char>(c + '@');
    return 2;
  }
  if (c == '\n' && crlf) {
    shown[0] = '\r';
    shown[1] = '\n';
    return 2;
  }
  shown[0] = static_cast<char>(c);
  return 1;
}

}  // namespace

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
  if (printf_as_json_) {
    WriteMessageAsJson(std::string(text, length));
  } else if (text == room) {
    Commit(length);
  } else {
    Write(text, length);
  }
}

void Output::WriteMessageAsJson(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  Json message;
  message["type"] = "message";
  message["text"] = JsonBytes(text);
  WriteJsonLine(message, *this);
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

void Output::TranslateLineEnds(bool on) {
  translate_line_ends_ = on;
  if (on && translated_.get() == nullptr) {
    translated_ = PageArray<char>(2 * kCapacity);
  }
}

void Output::WriteOut(const char* data, size_t n) {
  if (show_control_bytes_) {
    WriteShown(data, n);
  } else if (translate_line_ends_) {
    WriteTranslated(data, n);
  } else {
    WriteAll(data, n);
  }
}

void Output::WriteShown(const char* data, size_t n) {
  constexpr size_t kPiece = 4096;
  char shown[4 * kPiece];  // a byte is shown as 4 bytes at most
  while (n > 0 && error_ == 0) {
    const size_t take = n < kPiece ? n : kPiece;
    size_t used = 0;
    for (size_t i = 0; i < take; ++i) {
      used += ShowByte(static_cast<unsigned char>(data[i]),
                       translate_line_ends_, shown + used);
    }
    WriteAll(shown, used);
    data += take;
    n -= take;
  }
}

// Up to kCapacity bytes at a time are copied into translated_, which holds
// twice as many, a run of bytes up to each line feed at a time: the cost is
// a copy and a search, not a test of every byte.
void Output::WriteTranslated(const char* data, size_t n) {
  while (n > 0 && error_ == 0) {
    const size_t take = n < kCapacity ? n : kCapacity;
    const char* from = data;
    const char* const end = data + take;
    char* to = translated_.get();
    while (from < end) {
      const void* lineFeed = std::memchr(from, '\n', end - from);
      const char* runEnd =
          lineFeed != nullptr ? static_cast<const char*>(lineFeed) : end;
      std::memcpy(to, from, runEnd - from);
      to += runEnd - from;
      from = runEnd;
      if (from < end) {
        *to++ = '\r';
        *to++ = '\n';
        ++from;
      }
    }
    WriteAll(translated_.get(), to - translated_.get());
    data += take;
    n -= take;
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
    }
  }
}

}  // namespace vormix
