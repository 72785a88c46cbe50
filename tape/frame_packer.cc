#include "tape/frame_packer.h"

#include "tape/framing.h"

namespace vormix {

BitString FramePacker::BitsOf(const RecordBytes& record) {
  if (!record.seven_track) return BitStringOf(record.data, record.length);
  return PackFrames(record.data, record.length, Room());
}

RecordWords FramePacker::Packed(const RecordWords& record, int32_t first,
                                int32_t count) {
  // An even word starts on a byte of the bit string, so that the packed
  // words fall where the whole record's packing puts them.
  const int32_t start = first & ~1;
  uint8_t* const room = Room();
  PackFrames(record.bytes() + 10 * start, 10 * (first + count - start),
             room + 15 * start / 2);
  const int32_t n = record.length();
  return RecordWords(BitString{room, (6 * n + 7) / 8, n});
}

uint8_t* FramePacker::Room() {
  if (room_ == nullptr) {
    room_.reset(new uint8_t[PackedFramesRoom(kSevenTrackCapacity)]());
  }
  return room_.get();
}

}  // namespace vormix
