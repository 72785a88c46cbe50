// FramePacker: the frames of 7-track records packed into bit strings, for
// the loops that read a bit string's bytes themselves (the two record
// dumps, the word images, the text decoder), and only the frames they are
// given: the reader delivers a 7-track record's frames as they lie, and
// the chain walk and the catalog entry read their words in place
// (RecordWords::OfFrames).
#ifndef VORMIX_TAPE_FRAME_PACKER_H_
#define VORMIX_TAPE_FRAME_PACKER_H_

#include <cstdint>
#include <memory>

#include "tape/record_words.h"
#include "tape/six_bit.h"
#include "tape/tape_image.h"

namespace vormix {

class FramePacker {
 public:
  FramePacker() = default;
  FramePacker(const FramePacker&) = delete;
  FramePacker& operator=(const FramePacker&) = delete;

  // The bit string of record: a 9-track record's own bytes, or a 7-track
  // record's frames packed into this packer's room, valid until the next
  // call.
  BitString BitsOf(const RecordBytes& record);

  // A bit string of record's words in which words first to first + count
  // - 1 (which lie within the record) are the record's: record itself
  // when it is a bit string; for frames, those words packed into this
  // packer's room, where they lie in the whole record's bit string (its
  // length and count are the record's), valid until the next call. The
  // view's other words hold no words of the record: a loop reads no more
  // than the words it is given, and may load past them only within the
  // bit string's length, as in any record.
  RecordWords WordsOf(const RecordWords& record, int32_t first, int32_t count) {
    // Inline, so that a 9-track block costs the sink one test.
    return record.in_frames() ? Packed(record, first, count) : record;
  }

 private:
  // WordsOf's words of frames.
  RecordWords Packed(const RecordWords& record, int32_t first, int32_t count);

  // The room for a 7-track record of the largest size, made at the first
  // packing, its bytes zero.
  uint8_t* Room();

  std::unique_ptr<uint8_t[]> room_;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_FRAME_PACKER_H_
