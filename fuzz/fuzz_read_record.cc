// The record reader over any bytes: every result, length and data byte
// must be what the framing of the image says, and nothing may be read or
// written outside the caller's buffer. Built once per framing: the plain
// one, padded (-p), reading on past damage (-r), and both.
#include <cstring>
#include <memory>

#include "base/output.h"
#include "fuzz/fuzz_support.h"
#include "tape/image_magic.h"
#include "tape/tape_image.h"

#ifndef VORMIX_FUZZ_PADDED
#define VORMIX_FUZZ_PADDED 0
#endif
#ifndef VORMIX_FUZZ_RECOVER
#define VORMIX_FUZZ_RECOVER 0
#endif

namespace vormix {
namespace {

constexpr bool kPadded = VORMIX_FUZZ_PADDED;
constexpr bool kRecover = VORMIX_FUZZ_RECOVER;
constexpr uint32_t kEndOfMedium = 0xFFFFFFFFu;
constexpr uint32_t kEraseGap = 0xFFFFFFFEu;
constexpr uint32_t kLengthBits = 0x0FFFFFFFu;

// What one ReadRecord must give.
struct Expected {
  ReadResult result;
  int32_t length;
  const uint8_t* data;
  bool bad;
};

uint32_t Frame(const uint8_t* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
         uint32_t{b[3]} << 24;
}

// The image read straight from memory, entry by entry, as the framing
// describes it.
class Model {
 public:
  Model(const uint8_t* image, size_t size) : image_(image), size_(size) {}

  Expected Next() {
    for (;;) {
      if (end_of_medium_ || size_ - pos_ < 4) {
        if (!end_of_medium_) pos_ = size_;
        return {ReadResult::kEndOfImage, 0, nullptr, false};
      }
      const uint32_t word = Frame(image_ + pos_);
      uint32_t n = word;
      bool bad = false;
      if (kPadded && word > uint32_t{kRecordCapacity}) {
        const uint32_t wordClass = word >> 28;
        const uint32_t length = word & kLengthBits;
        if (word == kEndOfMedium) {
          end_of_medium_ = true;
          return {ReadResult::kEndOfImage, 0, nullptr, false};
        }
        if (word == kEraseGap || wordClass == 7) {
          pos_ += 4;
          continue;
        }
        if ((wordClass >= 1 && wordClass <= 6) || wordClass == 0xE) {
          const uint64_t whole = 8 + uint64_t{length} + (length & 1);
          if (size_ - pos_ < whole) {
            pos_ = size_;
            return {ReadResult::kNoTrailer, 0, nullptr, false};
          }
          pos_ += whole;
          continue;
        }
        if (wordClass != 0 && !(wordClass == 8 && length != 0)) {
          return Fail(ReadResult::kBadFraming, 0, nullptr, 4);
        }
        n = length;
        bad = wordClass == 8;
      }
      if (n > uint32_t{kRecordCapacity}) {
        return Fail(ReadResult::kBadFraming, 0, nullptr, 4);
      }
      if (n == 0) {
        pos_ += 4;
        return {ReadResult::kRecordRead, 0, nullptr, false};
      }
      const size_t left = size_ - pos_;
      const uint8_t* data = image_ + pos_ + 4;
      if (left < 5) {
        pos_ = size_;
        return {ReadResult::kNoData, 0, nullptr, false};
      }
      const int32_t got = static_cast<int32_t>(left - 4 < n ? left - 4 : n);
      if (left < 8 + size_t{n}) {
        pos_ = size_;
        return {ReadResult::kNoTrailer, got, data, false};
      }
      const size_t whole = RecordSizeAt(pos_);
      if (whole != 0) {
        pos_ += whole;
        return {ReadResult::kRecordRead, got, data, bad};
      }
      return Fail(ReadResult::kTrailerMismatch, got, data, 8 + n);
    }
  }

 private:
  Expected Fail(ReadResult result, int32_t length, const uint8_t* data,
                size_t consumed) {
    if (!kRecover) {
      pos_ += consumed;
      return {result, length, data, false};
    }
    for (size_t at = pos_ + 1;; ++at) {
      if (size_ - at < 4) {
        pos_ = size_;
        return {ReadResult::kEndOfImage, 0, nullptr, false};
      }
      if (kPadded && Frame(image_ + at) == kEndOfMedium) {
        end_of_medium_ = true;
        return {ReadResult::kEndOfImage, 0, nullptr, false};
      }
      const size_t size = GoodRecordAt(at);
      if (size != 0 && GoodFollowerAt(at + size)) {
        pos_ = at;
        return {result, 0, nullptr, false};
      }
    }
  }

  size_t GoodRecordAt(size_t at) const {
    if (size_ - at < 4) return 0;
    const uint32_t word = Frame(image_ + at);
    uint32_t n = word;
    if (kPadded && word >> 28 == 8) n = word & kLengthBits;
    if (n == 0 || n > uint32_t{kRecordCapacity}) return 0;
    return RecordSizeAt(at);
  }

  // The bytes of the record whose header at `at` gives its length: header,
  // data, trailer and, with -p, the one to three pad bytes before a
  // trailer that is not right after the data; 0 when no trailer matches.
  size_t RecordSizeAt(size_t at) const {
    const uint32_t word = Frame(image_ + at);
    const size_t n =
        kPadded && word > uint32_t{kRecordCapacity} ? word & kLengthBits : word;
    const size_t left = size_ - at;
    const size_t mostPad = kPadded ? 3 : 0;
    for (size_t pad = 0; pad <= mostPad; ++pad) {
      if (left >= 8 + n + pad && Frame(image_ + at + 4 + n + pad) == word) {
        return 8 + n + pad;
      }
    }
    return 0;
  }

  bool GoodFollowerAt(size_t at) const {
    if (size_ - at < 4) return true;
    const uint32_t word = Frame(image_ + at);
    if (word == 0) return true;
    if (kPadded && (word == kEndOfMedium || word == kEraseGap)) return true;
    return GoodRecordAt(at) != 0;
  }

  const uint8_t* image_;
  size_t size_;
  size_t pos_ = 0;
  bool end_of_medium_ = false;
};

}  // namespace
}  // namespace vormix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  // The model reads the framing of plain images: a compressed one is read
  // as what it decompresses to, which fuzz_compressed covers.
  if (CompressionOf(data, size) != Compression::kNone) return 0;
  const DescriptorLeakCheck leakCheck;
  {
    MemoryImage image(data, size);
    Output messages(NullFd());
    TapeImage tape(messages);
    Require(tape.Open(image.path()) == 0, "the image does not open");
    tape.set_options({kPadded, kRecover});
    // A buffer of exactly the capacity, so that a write past it is caught.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kRecordCapacity]);
    Model model(data, size);
    int64_t delivered = 0;
    int64_t bad = 0;
    for (;;) {
      const Expected expected = model.Next();
      const ReadResult result = tape.ReadRecord();
      const int32_t length = tape.record().length;
      if (length > 0) {
        std::memcpy(buffer.get(), tape.record().data,
                    static_cast<size_t>(length));
      }
      Require(result == expected.result, "unexpected result");
      Require(length == expected.length, "unexpected length");
      Require(
          expected.length == 0 || std::memcmp(buffer.get(), expected.data,
                                              static_cast<size_t>(length)) == 0,
          "the data differ from the image");
      Require(tape.ReadsOnAfter(result) ==
                  (kRecover && static_cast<int>(result) >= 4),
              "reading on after the wrong results");
      delivered += result == ReadResult::kRecordRead;
      bad += expected.bad;
      Require(
          tape.records_delivered() == delivered && tape.bad_records() == bad,
          "records miscounted");
      if (result == ReadResult::kEndOfImage) break;
    }
    Require(tape.ReadRecord() == ReadResult::kEndOfImage &&
                tape.record().length == 0,
            "a read past the end does not give the end again");
  }
  return 0;
}
