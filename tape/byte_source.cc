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
    : stream_(stream), buffer_(kBufferEnd), pos_(kReserve), end_(kReserve) {}

size_t ByteSource::Fill(size_t n) {
  if (!at_end_ && pos_ + n > kBufferEnd) {
    const size_t tail = Available();
    std::memmove(buffer_.get() + kReserve - tail, Next(), tail);
    pos_ = kReserve - tail;
    end_ = kReserve;
  }
  while (Available() < n && !at_end_) {
    const size_t got = stream_.Read(buffer_.get() + end_, kBufferEnd - end_);
    if (got == 0) {
      at_end_ = true;  // the end of the image, or an error that ends it
      break;
    }
    end_ += got;
    end_offset_ += static_cast<int64_t>(got);
  }
  return Available() < n ? Available() : n;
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
