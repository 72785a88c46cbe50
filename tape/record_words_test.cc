#include "tape/record_words.h"

#include <vector>

#include "gtest/gtest.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

struct CountCase {
  int32_t length;
  int32_t words;
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.length << " bytes";
}

class RecordWordsTest : public testing::TestWithParam<CountCase> {};

// Whole words of ten characters; records of exactly their length, so that
// no read past the end goes unseen under the address sanitizer; every word
// outside the record reads as zero.
TEST_P(RecordWordsTest, GivesWholeWordsOfTenCharacters) {
  const CountCase& c = GetParam();
  const Bytes bytes = RandomBytes(static_cast<size_t>(c.length), 5);
  const RecordWords record(bytes.data(), c.length);
  EXPECT_EQ(record.length(), c.length);
  EXPECT_EQ(record.count(), c.words);
  for (int32_t w = 0; w < c.words; ++w) {
    Word60 word = 0;
    for (int32_t k = 0; k < 10; ++k) {
      word = word << 6 | GetSixBitChar(bytes.data(), 10 * w + k);
    }
    ASSERT_EQ(record.word(w), word) << "word " << w;
  }
  EXPECT_EQ(record.word(c.words), 0u);
  EXPECT_EQ(record.word(c.words + 2000), 0u);
  EXPECT_EQ(record.word(-1), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, RecordWordsTest,
    testing::Values(CountCase{0, 0}, CountCase{1, 0}, CountCase{7, 0},
                    CountCase{8, 1}, CountCase{14, 1}, CountCase{15, 2},
                    CountCase{23, 3}, CountCase{105, 14}, CountCase{240, 32},
                    CountCase{4095, 546}, CountCase{4096, 546}));

class FrameWordsTest : public testing::TestWithParam<int32_t> {};

// The words of n 7-track frames, each byte random in all eight bits: the
// parity bit and the start bit of p7b are no part of a code. Records of
// exactly n frames, of every count of frames left over after the last
// whole word; every word outside the record reads as zero.
TEST_P(FrameWordsTest, GivesWordsOfTenFramesCodes) {
  const int32_t n = GetParam();
  const Bytes frames =
      RandomBytes(static_cast<size_t>(n), static_cast<unsigned>(n));
  const RecordWords record = RecordWords::OfFrames(frames.data(), n);
  EXPECT_TRUE(record.in_frames());
  EXPECT_EQ(record.length(), n);
  ASSERT_EQ(record.count(), n / 10);
  for (int32_t w = 0; w < n / 10; ++w) {
    Word60 word = 0;
    for (int32_t k = 0; k < 10; ++k)
      word = word << 6 | (frames[10 * w + k] & 077);
    ASSERT_EQ(record.word(w), word) << "word " << w;
  }
  EXPECT_EQ(record.word(n / 10), 0u);
  EXPECT_EQ(record.word(n / 10 + 2000), 0u);
  EXPECT_EQ(record.word(-1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameWordsTest,
                         testing::Values(0, 1, 9, 10, 11, 19, 20, 25, 29, 80,
                                         81, 89, 8189, 8190, 8192));

TEST(RecordWordsTest, NoRecordHasNoWords) {
  const RecordWords none;
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.word(0), 0u);
}

}  // namespace
}  // namespace vormix
