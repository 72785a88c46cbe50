// FailingStream: an image whose read fails part way, as a disk that fails
// under the reader does: its bytes up to a point, then a failed read with
// an error number, and nothing after it.
#ifndef VORMIX_TESTS_FAILING_STREAM_H_
#define VORMIX_TESTS_FAILING_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "tape/byte_source.h"
#include "tools/tape_writer.h"

namespace vormix {

class FailingStream : public ByteStream {
 public:
  // Gives the first fail_at bytes of image (all of it when it is shorter),
  // then fails with error.
  FailingStream(Bytes image, size_t fail_at, int error);

  size_t Read(uint8_t* into, size_t room) override;
  const char* error() const override {
    return failed_ ? error_.c_str() : nullptr;
  }
  int read_error() const override { return failed_ ? error_number_ : 0; }

 private:
  Bytes image_;
  size_t given_ = 0;
  size_t fail_at_;
  int error_number_;
  std::string error_;  // CannotReadTheImage(error_number_)
  bool failed_ = false;
};

}  // namespace vormix

#endif  // VORMIX_TESTS_FAILING_STREAM_H_
