// The record reader over any bytes: every result, length and data byte
// must be what the framing of the image says, and nothing may be read or
// written outside the caller's buffer.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "tape/output.h"
#include "tape/tape_image.h"

namespace vormix {
namespace {

// What one ReadRecord must give for the entry at *pos of the image; moves
// *pos past the bytes that the read takes.
struct Expected {
  int result;
  int32_t length;
  const uint8_t* data;
};

uint32_t Frame(const uint8_t* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
         uint32_t{b[3]} << 24;
}

Expected NextEntry(const uint8_t* image, size_t size, size_t* pos) {
  const size_t left = size - *pos;
  if (left < 4) {
    *pos = size;
    return {kEndOfImage, 0, nullptr};
  }
  const uint32_t header = Frame(image + *pos);
  *pos += 4;
  if (header > static_cast<uint32_t>(kRecordCapacity)) {
    return {kRecordTooLong, 0, nullptr};
  }
  if (header == 0) return {kRecordRead, 0, nullptr};
  const uint8_t* data = image + *pos;
  const size_t got = header < size - *pos ? header : size - *pos;
  *pos += got;
  if (got == 0) return {kNoData, 0, nullptr};
  const Expected partial = {kNoTrailer, static_cast<int32_t>(got), data};
  if (size - *pos < 4) {
    *pos = size;
    return partial;
  }
  const uint32_t trailer = Frame(image + *pos);
  *pos += 4;
  return {trailer == header ? kRecordRead : kTrailerMismatch, partial.length,
          data};
}

}  // namespace
}  // namespace vormix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  {
    MemoryImage image(data, size);
    Output messages(NullFd());
    TapeImage tape(messages);
    Require(tape.Open(image.path()) == 0, "the image does not open");
    // A buffer of exactly the capacity, so that a write past it is caught.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kRecordCapacity]);
    size_t pos = 0;
    for (;;) {
      const Expected expected = NextEntry(data, size, &pos);
      int32_t length = -1;
      const int result =
          tape.ReadRecord(buffer.get(), kRecordCapacity, &length);
      Require(result == expected.result, "unexpected result");
      Require(length == expected.length, "unexpected length");
      Require(
          expected.length == 0 || std::memcmp(buffer.get(), expected.data,
                                              static_cast<size_t>(length)) == 0,
          "the data differ from the image");
      if (result == kEndOfImage) break;
    }
    int32_t length = -1;
    Require(tape.ReadRecord(buffer.get(), kRecordCapacity, &length) ==
                    kEndOfImage &&
                length == 0,
            "a read past the end does not give the end again");
  }
  CheckNoDescriptorLeak();
  return 0;
}
