#include "tape/byte_source.h"

#include <cstring>

namespace vormix {
namespace {

// Large enough that a whole image costs few system calls, small enough
// that the buffer stays in the core's own cache beside the output buffer,
// between the kernel's copy into it and the copy of each record out of it.
constexpr size_t kReadSize = 128 << 10;

// The unread tail of the buffer is moved down in front of the page where
// each refill starts, so that reads stay page-aligned.
constexpr size_t kReserve = ByteSource::kMaxEnsure;
constexpr size_t kBufferEnd = kReserve + kReadSize;

}  // namespace

ByteSource::ByteSource(ByteStream& stream)
    : stream_(&stream),
      buffer_(kBufferEnd),
      data_(buffer_.get()),
      pos_(kReserve),
      end_(kReserve),
      limit_(kBufferEnd) {}

ByteSource::ByteSource(const uint8_t* bytes, size_t size)
    : stream_(nullptr),
      data_(bytes),
      pos_(0),
      end_(size),
      limit_(size),
      end_offset_(static_cast<int64_t>(size)),
      at_end_(true) {}

size_t ByteSource::Fill(size_t n, Wait wait) {
  if (!at_end_ && pos_ + n > limit_) {
    // Past the window's end, each byte it has room for is the window's.
    if (in_window_) ReadInto(window_.get(), limit_, Wait::kForAll);
    MoveTailDown();
  }
  ReadInto(in_window_ ? window_.get() : buffer_.get(), pos_ + n, wait);
  return Held(n);
}

void ByteSource::ReadInto(uint8_t* data, size_t until, Wait wait) {
  while (end_ < until && !at_end_) {
    const size_t room = limit_ - end_;
    const size_t asked = room < kReadSize ? room : kReadSize;
    const size_t got = stream_->Read(data + end_, asked);
    if (got == 0) {
      at_end_ = true;  // the end of the image, or an error that ends it
      break;
    }
    end_ += got;
    end_offset_ += static_cast<int64_t>(got);
    may_wait_ = got < kReadSize;
    if (got < asked && wait == Wait::kForSome) break;
  }
}

void ByteSource::MoveTailDown() {
  const size_t tail = Available();
  std::memmove(buffer_.get() + kReserve - tail, Next(), tail);
  if (in_window_) window_size_ = end_;
  in_window_ = false;
  data_ = buffer_.get();
  pos_ = kReserve - tail;
  end_ = kReserve;
  limit_ = kBufferEnd;
}

void ByteSource::StartWindow(size_t n) {
  const size_t held = Available();
  const size_t room = held > n ? held : n;  // what is held is the window's
  window_ = PageArray<uint8_t>(room);
  std::memcpy(window_.get(), Next(), held);
  in_window_ = true;
  data_ = window_.get();
  pos_ = 0;
  end_ = held;
  limit_ = room;
}

void ByteSource::DropWindow() {
  keep_window_ = false;
  if (in_window_) limit_ = end_;  // the next refill leaves the window
}

TrialWindow ByteSource::Window(Wait wait) {
  if (keep_window_ && in_window_) ReadInto(window_.get(), limit_, wait);
  return WindowHeld();
}

TrialWindow ByteSource::WindowHeld() const {
  if (!keep_window_) return {};
  const size_t size = in_window_ ? end_ : window_size_;
  const bool whole = in_window_ && at_end_;
  return {window_.get(), size, whole, in_window_ && !whole && end_ < limit_};
}

bool ByteSource::Pass(uint64_t n) {
  while (n > 0 && Ensure(1) > 0) {
    const size_t take = Available() < n ? Available() : static_cast<size_t>(n);
    pos_ += take;
    n -= take;
  }
  return n == 0;
}

std::string CannotReadTheImage(int error) {
  return "cannot read the image: error " + std::to_string(error);
}

int64_t ByteSource::PassAll() {
  Pass(UINT64_MAX);
  return end_offset_;
}

}  // namespace vormix
