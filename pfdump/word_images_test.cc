#include "pfdump/word_images.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tape/frame_packer.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// Word w of the record made of its ten six-bit characters, one by one.
Word60 WordOfCharacters(const Bytes& bytes, int32_t w) {
  Word60 word = 0;
  for (int32_t k = 0; k < 10; ++k) {
    word = word << 6 | GetSixBitChar(bytes.data(), 10 * w + k);
  }
  return word;
}

// The images of words first to first + count - 1, byte by byte.
std::string ExpectedImages(const Bytes& bytes, int32_t first, int32_t count) {
  std::string images;
  for (int32_t w = first; w < first + count; ++w) {
    const Word60 word = WordOfCharacters(bytes, w);
    for (int b = 0; b < 8; ++b) images += static_cast<char>(word >> (8 * b));
  }
  return images;
}

// Records of exactly their length, every length up to 300 bytes and the
// largest, each from every first word of the first few and to its last
// word, and a few words from the middle: no read past a record's end goes
// unseen under the address sanitizer, and pairs that start at an odd word
// are tested.
TEST(WriteWordImagesTest, MatchTheCharactersFromEveryFirstWord) {
  std::vector<int32_t> lengths;
  for (int32_t length = 0; length <= 300; ++length) lengths.push_back(length);
  lengths.insert(lengths.end(), {4080, 4081, 4094, 4095, 4096});
  for (const int32_t length : lengths) {
    const Bytes bytes =
        RandomBytes(static_cast<size_t>(length), static_cast<unsigned>(length));
    const RecordWords record(bytes.data(), length);
    for (int32_t first = 0; first <= 3 && first <= record.count(); ++first) {
      for (const int32_t count :
           {record.count() - first, (record.count() - first) / 2}) {
        std::string images(8 * static_cast<size_t>(count) + 8, '#');
        WriteWordImages(record, first, count, &images[0]);
        ASSERT_EQ(images, ExpectedImages(bytes, first, count) + "########")
            << length << " bytes, words " << first << " to "
            << first + count - 1;
      }
    }
  }
}

// The images of the words of 7-track records of exactly their frames,
// every count up to 300 and the largest, each block packed alone
// (FramePacker) as the restore packs it, over a room that holds another
// record's words: those of the same words' codes, from every first word
// of the first few.
TEST(WriteWordImagesTest, FramesPackedABlockAtATimeMatchTheirCodes) {
  std::vector<int32_t> counts;
  for (int32_t n = 0; n <= 300; ++n) counts.push_back(n);
  counts.insert(counts.end(), {8180, 8189, 8190, 8192});
  FramePacker packer;
  const Bytes other = RandomBytes(8192, 1);
  const RecordWords otherRecord = RecordWords::OfFrames(other.data(), 8192);
  for (const int32_t n : counts) {
    const Bytes frames =
        RandomBytes(static_cast<size_t>(n), static_cast<unsigned>(n));
    std::vector<uint8_t> codes;
    for (const uint8_t frame : frames) codes.push_back(frame & 077);
    const Bytes bytes = CodesToBytes(codes);
    const RecordWords record = RecordWords::OfFrames(frames.data(), n);
    for (int32_t first = 0; first <= 3 && first <= record.count(); ++first) {
      for (const int32_t count :
           {record.count() - first, (record.count() - first) / 2}) {
        packer.WordsOf(otherRecord, 0, otherRecord.count());
        std::string images(8 * static_cast<size_t>(count) + 8, '#');
        WriteWordImages(packer.WordsOf(record, first, count), first, count,
                        &images[0]);
        ASSERT_EQ(images, ExpectedImages(bytes, first, count) + "########")
            << n << " frames, words " << first << " to " << first + count - 1;
      }
    }
  }
}

TEST(WriteWordImagesTest, WritesTheEightByteExampleLeastSignificantFirst) {
  // The last four bits of the eighth byte are no part of the word.
  const Bytes bytes = {0x04, 0x20, 0xC4, 0x14, 0x61, 0xC8, 0xF8, 0x0F};
  char images[8];
  WriteWordImages(RecordWords(bytes.data(), 8), 0, 1, images);
  EXPECT_EQ(std::string(images, 8),
            std::string("\x80\x8F\x1C\x46\x41\x0C\x42\x00", 8));
}

}  // namespace
}  // namespace vormix
