// TpcFraming: the "tpc" container.
//
// Each entry is a 2-byte little-endian length n and n data bytes, padded
// to an even length by one byte after odd data, with no trailer; a length
// of 0 is a tape mark and FFFF ends the medium. Damage is a length above
// the capacity or one that runs past the end of the image.
#ifndef VORMIX_TAPE_TPC_FRAMING_H_
#define VORMIX_TAPE_TPC_FRAMING_H_

#include "tape/framing.h"

namespace vormix {

class TpcFraming : public Framing {
 public:
  explicit TpcFraming(int32_t capacity) : capacity_(capacity) {}

  size_t LargestEntry() const override;
  Entry Classify(const uint8_t* at, size_t available) const override;
  void DescribeDamage(const Entry& entry, char* text,
                      size_t size) const override;

 private:
  int32_t capacity_;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_TPC_FRAMING_H_
