// TpcFraming: the "tpc" container.
//
// Each entry is a 2-byte little-endian length n and n data bytes, padded
// to an even length by one byte after odd data, with no trailer; a length
// of 0 is a tape mark and FFFF ends the medium. Damage is a length above
// the capacity or one that runs past the end of the image.
#ifndef VORMIX_TAPE_TPC_FRAMING_H_
#define VORMIX_TAPE_TPC_FRAMING_H_

#include <memory>

#include "tape/framing.h"

namespace vormix {

class TpcFraming : public Framing {
 public:
  // Why an entry is damaged (Entry::damage).
  enum Damage : uint8_t {
    kTooLong = 1,  // a length above the capacity
  };

  explicit TpcFraming(int32_t capacity) : capacity_(capacity) {}

  size_t LargestEntry() const override;
  Entry Classify(const uint8_t* at, size_t available) const override;
  std::string DescribeDamage(const Entry& entry) const override;

 private:
  int32_t capacity_;
};

// The framing of "tpc", with records of up to capacity bytes (padded is
// not used).
std::unique_ptr<Framing> MakeTpcFraming(bool padded, int32_t capacity);

}  // namespace vormix

#endif  // VORMIX_TAPE_TPC_FRAMING_H_
