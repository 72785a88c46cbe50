// AwsFraming: the "aws" container.
//
// The image is a run of chunks, each after a 6-byte header of three
// little-endian 16-bit fields: the chunk's length, the length of the chunk
// before it (0 for the first), and flags. Flag 80 starts a record and 20
// ends it, so that a record is one chunk with both or several from one
// with 80 to one with 20; flag 40 is a tape mark. Damage is a chunk whose
// previous-length field names another length than the chunk before it
// has, a chunk that starts no record, a record cut off by the next one's
// start or a tape mark, one longer than the capacity or in more than 64
// chunks, and the end of the image inside a record. A record of one chunk is
// delivered where it lies; the chunks of a longer one are joined in a buffer of
// the framing's own.
#ifndef VORMIX_TAPE_AWS_FRAMING_H_
#define VORMIX_TAPE_AWS_FRAMING_H_

#include <memory>

#include "tape/framing.h"

namespace vormix {

class AwsFraming : public Framing {
 public:
  // Why an entry is damaged (Entry::damage).
  enum Damage : uint8_t {
    kPreviousLength = 1,  // a chunk names another length for the one before
    kNotInRecord,         // a chunk that neither starts nor continues one
    kRecordUnfinished,    // a record's chunks stop before its last one
    kTooLong,  // a record longer than the capacity, or in too many chunks
  };

  explicit AwsFraming(int32_t capacity);

  size_t LargestEntry() const override;
  Entry Classify(const uint8_t* at, size_t available) const override;
  void DescribeDamage(const Entry& entry, char* text,
                      size_t size) const override;
  void Took(const Entry* entry) override;

 private:
  // The record whose first chunk is at at, header fields read.
  Entry ClassifyRecord(const uint8_t* at, size_t available) const;
  // A record whose chunks run past the available bytes, of which total
  // bytes of data lie in whole chunks and held in all: too many chunks
  // when the image goes on, its end inside the record when it does not.
  Entry RanOut(size_t available, uint32_t total, int32_t held) const;

  int32_t capacity_;
  // The chunks of a record of several, joined.
  std::unique_ptr<uint8_t[]> joined_;
  // The length of the chunk before the next one, when it is known.
  bool know_previous_ = true;
  uint32_t previous_ = 0;
};

// The framing of "aws", with records of up to capacity bytes (padded is
// not used).
std::unique_ptr<Framing> MakeAwsFraming(bool padded, int32_t capacity);

}  // namespace vormix

#endif  // VORMIX_TAPE_AWS_FRAMING_H_
