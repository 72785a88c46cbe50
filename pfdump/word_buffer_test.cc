#include "pfdump/word_buffer.h"

#include <random>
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

struct CountCase {
  int32_t length;
  int32_t words;
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.length << " bytes";
}

class PackRecordWordsTest : public testing::TestWithParam<CountCase> {};

TEST_P(PackRecordWordsTest, GivesWholeWordsOfTenCharacters) {
  const CountCase& c = GetParam();
  const Bytes record = RandomBytes(static_cast<size_t>(c.length) + 8, 5);
  WordBuffer buffer;
  EXPECT_EQ(PackRecordWords(record.data(), c.length, buffer), c.words);
  EXPECT_EQ(buffer.count(), c.words);
  for (int32_t w = 0; w < c.words; ++w) {
    ASSERT_EQ(buffer.word(w), WordOfCharacters(record, w)) << "word " << w;
    ASSERT_EQ(buffer.words()[w], buffer.word(w)) << "word " << w;
  }
  EXPECT_EQ(buffer.word(c.words), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, PackRecordWordsTest,
    testing::Values(CountCase{0, 0}, CountCase{1, 0}, CountCase{2, 0},
                    CountCase{3, 0}, CountCase{4, 0}, CountCase{5, 0},
                    CountCase{6, 0}, CountCase{7, 0}, CountCase{8, 1},
                    CountCase{14, 1}, CountCase{15, 2}, CountCase{23, 3},
                    CountCase{105, 14}, CountCase{240, 32},
                    CountCase{4095, 546}, CountCase{4096, 546}));

// Records of exactly their length, every length up to 300 bytes and the
// largest, so that no read past a record's end goes unseen under the
// address sanitizer.
TEST(PackRecordWordsTest, EveryLengthMatchesTheCharacters) {
  WordBuffer buffer;
  std::vector<int32_t> lengths;
  for (int32_t length = 0; length <= 300; ++length) lengths.push_back(length);
  lengths.insert(lengths.end(), {4080, 4081, 4094, 4095, 4096});
  for (const int32_t length : lengths) {
    const Bytes record =
        RandomBytes(static_cast<size_t>(length), static_cast<unsigned>(length));
    const int32_t words = PackRecordWords(record.data(), length, buffer);
    ASSERT_EQ(words, 8 * length / 60);
    for (int32_t w = 0; w < words; ++w) {
      ASSERT_EQ(buffer.word(w), WordOfCharacters(record, w))
          << length << " bytes, word " << w;
    }
  }
}

TEST(PackRecordWordsTest, PacksTheEightByteExample) {
  const Bytes record = {0x04, 0x20, 0xC4, 0x14, 0x61, 0xC8, 0xF8, 0x00};
  WordBuffer buffer;
  ASSERT_EQ(PackRecordWords(record.data(), 8, buffer), 1);
  EXPECT_EQ(buffer.word(0), 0x00420C41461C8F80u);
  // The last four bits of the eighth byte are no part of the word.
  const Bytes lowBitsSet = {0x04, 0x20, 0xC4, 0x14, 0x61, 0xC8, 0xF8, 0x0F};
  ASSERT_EQ(PackRecordWords(lowBitsSet.data(), 8, buffer), 1);
  EXPECT_EQ(buffer.word(0), 0x00420C41461C8F80u);
}

// A record never shows a word of the record before it: past the count,
// every word reads as zero.
TEST(WordBufferTest, WordsPastTheCountReadZero) {
  const Bytes longer(240, 0xFF);
  const Bytes shorter = RandomBytes(15, 9);
  WordBuffer buffer;
  for (int32_t w = 0; w < WordBuffer::kCapacity; ++w) {
    ASSERT_EQ(buffer.word(w), 0u) << "word " << w << " of a new buffer";
  }
  ASSERT_EQ(PackRecordWords(longer.data(), 240, buffer), 32);
  EXPECT_EQ(buffer.word(31), kWord60Mask);

  ASSERT_EQ(PackRecordWords(shorter.data(), 15, buffer), 2);
  EXPECT_EQ(buffer.word(0), WordOfCharacters(shorter, 0));
  EXPECT_EQ(buffer.word(1), WordOfCharacters(shorter, 1));
  for (int32_t w = 2; w < WordBuffer::kCapacity; ++w) {
    ASSERT_EQ(buffer.word(w), 0u) << "word " << w;
  }

  ASSERT_EQ(PackRecordWords(longer.data(), 7, buffer), 0);
  EXPECT_EQ(buffer.word(0), 0u);
  ASSERT_EQ(PackRecordWords(longer.data(), 0, buffer), 0);
  EXPECT_EQ(buffer.word(0), 0u);
}

// More words than the buffer holds: the count is given back and no slot
// is written, so nothing is stored past the 2048 slots; and every word
// reads as zero, so that none is read from past them, nor from the
// record before.
TEST(WordBufferTest, RecordAboveCapacityFillsNoSlot) {
  const Bytes first = RandomBytes(15, 3);
  const Bytes huge(16384, 0xFF);
  WordBuffer buffer;
  ASSERT_EQ(PackRecordWords(first.data(), 15, buffer), 2);
  const Word60 before = buffer.words()[0];
  ASSERT_NE(before, 0u);
  EXPECT_EQ(PackRecordWords(huge.data(), 16384, buffer), 2184);
  EXPECT_EQ(buffer.count(), 2184);
  EXPECT_EQ(buffer.words()[0], before);
  EXPECT_EQ(buffer.word(0), 0u);
  EXPECT_EQ(buffer.word(WordBuffer::kCapacity - 1), 0u);
  EXPECT_EQ(buffer.word(WordBuffer::kCapacity), 0u);
  EXPECT_EQ(buffer.word(2100), 0u);
  EXPECT_EQ(buffer.word(2183), 0u);
}

}  // namespace
}  // namespace vormix
