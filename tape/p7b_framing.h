// P7bFraming: the "p7b" container of 7-track frames, one a byte.
//
// Bit 7 marks the first frame of a record, bit 6 is the frame's parity bit
// and bits 5 to 0 the frame. A record runs from a byte with bit 7 set to
// the next such byte, or to the end of the image; the record of the single
// frame 17 (octal) is a tape mark. A record's frames are delivered as the
// image holds them, parity bits and all (CountParityErrors counts the
// wrong ones). Damage is a record longer than the capacity and frames that
// come before the first record's start.
#ifndef VORMIX_TAPE_P7B_FRAMING_H_
#define VORMIX_TAPE_P7B_FRAMING_H_

#include <memory>

#include "tape/framing.h"

namespace vormix {

class P7bFraming : public Framing {
 public:
  // Why an entry is damaged (Entry::damage).
  enum Damage : uint8_t {
    kTooLong = 1,         // a record of more frames than the capacity
    kFrameOutsideRecord,  // frames before any record's first frame
  };

  explicit P7bFraming(int32_t capacity) : capacity_(capacity) {}

  size_t LargestEntry() const override;
  Entry Classify(const uint8_t* at, size_t available) const override;
  std::string DescribeDamage(const Entry& entry) const override;

 private:
  int32_t capacity_;
};

// The framing of "p7b", with records of up to capacity frames (padded is
// not used).
std::unique_ptr<Framing> MakeP7bFraming(bool padded, int32_t capacity);

// The number of frames among the n bytes at frames whose seven low bits
// hold an even number of ones: a wrong parity bit under odd parity. Where
// the AVX2 paths run (base/vector_paths.h), this count goes 32 frames at a
// time and Classify's search for a record's end 128.
int32_t CountParityErrors(const uint8_t* frames, size_t n);

}  // namespace vormix

#endif  // VORMIX_TAPE_P7B_FRAMING_H_
