// TapFraming: the ".tap" container, and "tap-be", the same with
// big-endian length words.
//
// Each entry is a 4-byte little-endian length n, n data bytes and the same
// length again as a trailer; a length of 0 is a tape mark, with no data
// and no trailer.
//
// Padded (-p), the top 4 bits of a header word are its class. Class 0 is
// an ordinary record, class 8 a record the drive marked bad (read and
// delivered all the same), classes 1 to 6 and E private records and class
// 7 a private marker, both passed over; FFFFFFFF ends the medium, FFFFFFFE
// is an erase gap, passed over. When a record's trailer does not follow
// its data, it may stand one, two or three bytes further on, whatever the
// record's length: the first of those offsets where it equals the header
// is taken, and the bytes between are pad bytes, of any value.
#ifndef VORMIX_TAPE_TAP_FRAMING_H_
#define VORMIX_TAPE_TAP_FRAMING_H_

#include <memory>

#include "tape/framing.h"

namespace vormix {

class TapFraming : public Framing {
 public:
  // Why an entry is damaged (Entry::damage).
  enum Damage : uint8_t {
    kMismatch = 1,  // the trailer differs from the header
    kTooLong,       // a record longer than the capacity
    kMarkerWord,    // a marker or class word, read only when padded
    kNoSuchClass,   // a class word that is no entry
  };

  TapFraming(bool padded, bool bigEndian, int32_t capacity)
      : padded_(padded),
        big_endian_(bigEndian),
        capacity_(static_cast<uint32_t>(capacity)) {}

  size_t LargestEntry() const override;
  Entry Classify(const uint8_t* at, size_t available) const override;
  std::string DescribeDamage(const Entry& entry) const override;
  // A record's length, at most the capacity, has its two top bytes zero:
  // offsets where they are not are passed over to the next pair of zero
  // bytes, and runs of zeros (all tape marks) a block at a time. Padded,
  // where class words may start a record too, each offset's word is tested.
  size_t OffsetsWithoutRecord(const uint8_t* at,
                              size_t available) const override;

 private:
  Entry ClassifyClassWord(uint32_t word) const;
  Entry ClassifyRecord(const uint8_t* at, size_t available, uint32_t word,
                       uint32_t n, bool bad) const;
  // How many pad bytes (1 to 3) stand before the trailer of the record of
  // n bytes at at: read as a record when padded, named in the hint when
  // not. 0 when none do.
  uint32_t PadBytesBeforeTrailer(const uint8_t* at, size_t available,
                                 uint32_t word, uint32_t n) const;
  bool IsMarkerOrClassWord(uint32_t word) const;
  // True when Classify may give a record or an end-of-medium marker for a
  // header word.
  bool MayStartRecord(uint32_t word) const;
  // A header or trailer word in the container's byte order.
  uint32_t Word32(const uint8_t* at) const;

  bool padded_;
  bool big_endian_;
  uint32_t capacity_;
};

// The framings of "tap" and "tap-be", padded or not, with records of up to
// capacity bytes.
std::unique_ptr<Framing> MakeTapFraming(bool padded, int32_t capacity);
std::unique_ptr<Framing> MakeTapBigEndianFraming(bool padded, int32_t capacity);

}  // namespace vormix

#endif  // VORMIX_TAPE_TAP_FRAMING_H_
