#include "tape/frame_packer.h"

#include <vector>

#include "gtest/gtest.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// The six-bit codes of frames, without their parity and start bits.
std::vector<uint8_t> CodesOf(const Bytes& frames) {
  std::vector<uint8_t> codes;
  for (const uint8_t frame : frames) codes.push_back(frame & 077);
  return codes;
}

TEST(FramePackerTest, BitsOfARecordAreItsBytesOrItsFramesPacked) {
  FramePacker packer;
  const Bytes bytes = RandomBytes(23, 1);
  const RecordBytes nineTrack = {bytes.data(), 23, false, false};
  const BitString own = packer.BitsOf(nineTrack);
  EXPECT_EQ(own.bytes, bytes.data());
  EXPECT_EQ(own.length, 23);
  EXPECT_EQ(own.chars, 30);
  // 31 frames: five whole words and one frame left over.
  const Bytes frames = RandomBytes(51, 2);
  const RecordBytes sevenTrack = {frames.data(), 51, true, true};
  const BitString packed = packer.BitsOf(sevenTrack);
  EXPECT_EQ(packed.chars, 51);
  EXPECT_EQ(Bytes(packed.bytes, packed.bytes + packed.length),
            CodesToBytes(CodesOf(frames)));
}

// The words of a block, packed at every first word and count of a record
// whose frames do not fill its last word, over a room that holds the
// packing of other words: the block's words, and the bytes that hold them,
// are those of the whole record packed, and the view is the whole record's
// length and count. A 9-track record passes through as it is.
TEST(FramePackerTest, WordsOfEveryBlockLieWhereTheRecordsPackingPutsThem) {
  constexpr int32_t kFrames = 257;  // 25 words and 7 frames
  const Bytes frames = RandomBytes(kFrames, 3);
  const Bytes packed = CodesToBytes(CodesOf(frames));
  const RecordWords record = RecordWords::OfFrames(frames.data(), kFrames);
  const Bytes other = RandomBytes(kFrames, 4);
  const RecordWords otherRecord = RecordWords::OfFrames(other.data(), kFrames);
  FramePacker packer;
  for (int32_t first = 0; first < record.count(); ++first) {
    for (int32_t count = 1; first + count <= record.count(); ++count) {
      packer.WordsOf(otherRecord, 0, otherRecord.count());
      const RecordWords block = packer.WordsOf(record, first, count);
      ASSERT_FALSE(block.in_frames());
      ASSERT_EQ(block.count(), 25);
      ASSERT_EQ(block.length(), static_cast<int32_t>(packed.size()));
      for (int32_t w = first; w < first + count; ++w) {
        ASSERT_EQ(block.word(w), record.word(w))
            << "word " << w << " of words " << first << " to "
            << first + count - 1;
      }
      // From the byte where the block's first word starts (for an odd one,
      // its first half holds the word before) to the last whole byte.
      const size_t from = static_cast<size_t>(15 * first / 2);
      const size_t to = static_cast<size_t>(15 * (first + count) / 2);
      ASSERT_EQ(Bytes(block.bytes() + from, block.bytes() + to),
                Bytes(packed.begin() + static_cast<std::ptrdiff_t>(from),
                      packed.begin() + static_cast<std::ptrdiff_t>(to)))
          << "words " << first << " to " << first + count - 1;
    }
  }
  const Bytes bytes = RandomBytes(30, 5);
  const RecordWords nineTrack(bytes.data(), 30);
  const RecordWords same = packer.WordsOf(nineTrack, 1, 2);
  EXPECT_EQ(same.bytes(), bytes.data());
  EXPECT_EQ(same.count(), 4);
}

}  // namespace
}  // namespace vormix
