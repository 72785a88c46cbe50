// The containers a tape image may come in, as "-f" names them: one row of
// kContainers each, with the factory of its framing (in its own file,
// tape/*_framing.h, which says how it lays its entries out).
//
// - tap: a 4-byte little-endian length, the data, the length again; 0 is a
//   tape mark.
// - tap-be: the same with big-endian lengths.
// - tpc: a 2-byte little-endian length and the data padded to an even
//   length, with no trailer; 0 is a tape mark, FFFF ends the medium.
// - aws: chunks, each after a 6-byte header of three little-endian 16-bit
//   fields (the chunk's length, the previous chunk's length, flags); flag
//   80 starts a record, 20 ends it, 40 is a tape mark.
// - het: the chunks of aws, where flag 01 says that a record's data are
//   compressed whole with zlib, 02 with bzip2.
// - p7b: one byte per 7-track frame: bit 7 marks a record's first frame,
//   bit 6 is the frame's parity bit and bits 5 to 0 the frame; the single
//   frame 17 (octal) is a tape mark.
#ifndef VORMIX_TAPE_CONTAINER_H_
#define VORMIX_TAPE_CONTAINER_H_

#include <cstdint>
#include <memory>

#include "tape/aws_framing.h"
#include "tape/framing.h"
#include "tape/p7b_framing.h"
#include "tape/tap_framing.h"
#include "tape/tpc_framing.h"

namespace vormix {

enum class Container { kTap, kTapBigEndian, kTpc, kAws, kHet, kP7b };

// One container.
struct ContainerRow {
  const char* name;  // as "-f" names it
  Container container;
  // It holds 7-track frames, one a byte with its parity bit: it is read as
  // with -7, and the frames' parity is checked.
  bool seven_track;
  // Makes its framing: padded (-p, for the containers that have a padded
  // layout), with records of up to capacity bytes.
  std::unique_ptr<Framing> (*make_framing)(bool padded, int32_t capacity);
  // What "--help" says of it after its name: "big-endian lengths".
  const char* help;
};

// Every container, in the order "-f auto" and the hint try them; the first
// is the default.
inline constexpr ContainerRow kContainers[] = {
    {"tap", Container::kTap, false, MakeTapFraming, "the default"},
    {"tap-be", Container::kTapBigEndian, false, MakeTapBigEndianFraming,
     "big-endian lengths"},
    {"tpc", Container::kTpc, false, MakeTpcFraming,
     "2-byte lengths, no trailer"},
    {"aws", Container::kAws, false, MakeAwsFraming, "6-byte chunk headers"},
    {"het", Container::kHet, false, MakeHetFraming,
     "aws whose records may be compressed"},
    {"p7b", Container::kP7b, true, MakeP7bFraming,
     "7-track frames, one a byte"},
};

// The row of container in kContainers.
const ContainerRow& RowOf(Container container);

// The container's name in kContainers.
inline const char* ContainerName(Container container) {
  return RowOf(container).name;
}

// The container whose name is name, into *container; false when none is.
bool ContainerNamed(const char* name, Container* container);

// The AWS header's flags.
constexpr uint16_t kAwsRecordStart = 0x80;
constexpr uint16_t kAwsTapeMark = 0x40;
constexpr uint16_t kAwsRecordEnd = 0x20;
// het: a record's compression, in the flags of each of its chunks.
constexpr uint16_t kHetZlib = 0x01;
constexpr uint16_t kHetBzip2 = 0x02;
constexpr uint16_t kHetCompression = kHetZlib | kHetBzip2;
// The longest record a HET image holds, compressed or not.
constexpr size_t kLongestHetRecord = 65535;

// p7b: the bit of a record's first frame and the parity bit.
constexpr uint8_t kP7bRecordStart = 0x80;
constexpr uint8_t kSevenTrackParityBit = 0x40;
// The frame that a p7b tape mark is made of.
constexpr uint8_t kSevenTrackTapeMark = 017;

// The parity bit of a 7-track frame under binary (odd) parity: set when
// the frame's six bits hold an even number of ones, so that the seven
// bits hold an odd number.
inline uint8_t OddParityBit(uint8_t frame) {
  return __builtin_parity(frame & 077u) ? 0 : kSevenTrackParityBit;
}

}  // namespace vormix

#endif  // VORMIX_TAPE_CONTAINER_H_
