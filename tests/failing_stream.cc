#include "tests/failing_stream.h"

#include <algorithm>
#include <utility>

namespace vormix {

FailingStream::FailingStream(Bytes image, size_t fail_at, int error)
    : image_(std::move(image)),
      fail_at_(std::min(fail_at, image_.size())),
      error_number_(error),
      error_(CannotReadTheImage(error)) {}

size_t FailingStream::Read(uint8_t* into, size_t room) {
  if (given_ == fail_at_) {
    failed_ = true;
    return 0;
  }
  const size_t n = std::min(room, fail_at_ - given_);
  std::copy_n(image_.begin() + static_cast<std::ptrdiff_t>(given_), n, into);
  given_ += n;
  return n;
}

}  // namespace vormix
