// TapFraming: the ".tap" container.
//
// Each entry is a 4-byte little-endian length n, n data bytes and the same
// length again as a trailer; a length of 0 is a tape mark, with no data
// and no trailer.
//
// Padded (-p), the top 4 bits of a header word are its class. Class 0 is
// an ordinary record, class 8 a record the drive marked bad (read and
// delivered all the same), classes 1 to 6 and E private records and class
// 7 a private marker, both passed over; FFFFFFFF ends the medium, FFFFFFFE
// is an erase gap, passed over. An odd-length record may carry one pad
// byte, of any value, before its trailer.
#ifndef VORMIX_TAPE_TAP_FRAMING_H_
#define VORMIX_TAPE_TAP_FRAMING_H_

#include "tape/framing.h"

namespace vormix {

class TapFraming : public Framing {
 public:
  explicit TapFraming(bool padded) : padded_(padded) {}

  size_t LargestEntry() const override;
  Entry Classify(const uint8_t* at, size_t available) const override;
  void DescribeDamage(const Entry& entry, char* text,
                      size_t size) const override;

 private:
  Entry ClassifyClassWord(uint32_t word) const;
  Entry ClassifyRecord(const uint8_t* at, size_t available, uint32_t word,
                       uint32_t n, bool bad) const;
  bool IsMarkerOrClassWord(uint32_t word) const;

  bool padded_;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_TAP_FRAMING_H_
