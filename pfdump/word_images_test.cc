#include "pfdump/word_images.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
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
