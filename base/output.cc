#include "base/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>

#include "base/json_line.h"
#include "nlohmann/json.hpp"
#include "platform/written_file.h"

namespace vormix {
namespace {

constexpr size_t kCrLfSlack = 16;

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

// Copies the bytes of [from, end) to to with a carriage return before each
// line feed; gives the end of what it wrote. It may write up to
// kCrLfSlack bytes past that end. A search for each line feed (memchr) and
// a copy of each line (memcpy) would do, but the C library of Windows
// takes them a byte at a time, which made CR LF cost twice the dump
// itself; SSE2, which every x86-64 processor has, takes 16 bytes at once.
char* CopyWithCrLf(const char* from, const char* end, char* to) {
#if defined(__SSE2__)
  const __m128i lineFeed = _mm_set1_epi8('\n');
  while (end - from >= 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    if (hits == 0) {
      from += 16;
      to += 16;
      continue;
    }
    // The bytes before the first line feed stay; CR LF follows them.
    const int before = __builtin_ctz(static_cast<unsigned>(hits));
    to += before;
    *to++ = '\r';
    *to++ = '\n';
    from += before + 1;
  }
#endif
  for (; from < end; ++from) {
    if (*from == '\n') *to++ = '\r';
    *to++ = *from;
  }
  return to;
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
    translated_ = PageArray<char>(2 * kCapacity + kCrLfSlack);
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
// twice as many and the slack of CopyWithCrLf.
void Output::WriteTranslated(const char* data, size_t n) {
  while (n > 0 && error_ == 0) {
    const size_t take = n < kCapacity ? n : kCapacity;
    const char* const written =
        CopyWithCrLf(data, data + take, translated_.get());
    WriteAll(translated_.get(),
             static_cast<size_t>(written - translated_.get()));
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
