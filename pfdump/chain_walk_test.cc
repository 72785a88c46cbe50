#include "pfdump/chain_walk.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/captured_output.h"
#include "tests/scratch_dir.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// A sink that keeps every block it is handed.
struct KeptBlocks {
  std::vector<Words> blocks;
  void Write(const RecordWords& record, int32_t first, int32_t count) {
    Words block;
    for (int32_t w = first; w < first + count; ++w) {
      block.push_back(record.word(w));
    }
    blocks.push_back(block);
  }
};

struct WalkCase {
  const char* label;
  std::vector<Words> records;  // the catalog entry first
  std::vector<Words> blocks;   // what the sink is handed
  bool eoi;
  Words after;  // the record read after the walk; empty: none
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.label; }

class WalkChainTest : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkChainTest, HandsEveryBlockToTheSink) {
  const WalkCase& c = GetParam();
  TapeWriter image;
  for (const Words& record : c.records) image.WordRecord(record);
  ScratchDir dir;
  ASSERT_TRUE(image.WriteTo(dir.File("image.tap")));
  CapturedOutput messages;
  TapeImage tape(messages.out());
  ASSERT_EQ(tape.Open(dir.File("image.tap").c_str()), 0);
  RecordWords entry;
  ASSERT_EQ(ReadRecordWords(tape, &entry), ReadResult::kRecordRead);

  KeptBlocks sink;
  const ChainEnd end = WalkChain(tape, entry, sink);
  EXPECT_EQ(sink.blocks, c.blocks);
  EXPECT_EQ(end.eoi, c.eoi);
  int64_t words = 0;
  for (const Words& block : c.blocks)
    words += static_cast<int64_t>(block.size());
  EXPECT_EQ(end.words, words);
  // The walk reads no record past the one that ended it.
  if (c.after.empty()) {
    EXPECT_NE(ReadRecordWords(tape, &entry), ReadResult::kRecordRead);
  } else {
    ASSERT_EQ(ReadRecordWords(tape, &entry), ReadResult::kRecordRead);
    ASSERT_EQ(entry.count(), static_cast<int32_t>(c.after.size()));
    for (int32_t w = 0; w < entry.count(); ++w) {
      EXPECT_EQ(entry.word(w), c.after[static_cast<size_t>(w)]) << "word " << w;
    }
  }
  EXPECT_EQ(messages.Text(), "");
}

const Words kEoi = {ControlWord(3, 0)};

INSTANTIATE_TEST_SUITE_P(
    Chains, WalkChainTest,
    testing::Values(
        WalkCase{"EoiAtOnce", {{0}, kEoi, {7}}, {}, true, {7}},
        // L0 = 1: word 1 belongs to the entry, the first control word is 2.
        WalkCase{"WithinTheEntryRecord",
                 {{1, 99, ControlWord(0, 2), 5, 6, ControlWord(3, 0), 8}, {9}},
                 {{5, 6}},
                 true,
                 {9}},
        // Empty blocks reach the sink not at all.
        WalkCase{
            "BlocksAcrossRecords",
            {{0},
             {ControlWord(1, 2), 1, 2},
             {ControlWord(0, 0), ControlWord(2, 1), 3, ControlWord(3, 4), 4},
             {10}},
            {{1, 2}, {3}},
            true,
            {10}},
        // A block longer than its record gives the words the record holds.
        WalkCase{"BlockPastItsRecord",
                 {{0}, {ControlWord(0, 511), 1, 2}, kEoi},
                 {{1, 2}},
                 true,
                 {}},
        WalkCase{"TapeEndsMidChain",
                 {{0}, {ControlWord(0, 1), 1}},
                 {{1}},
                 false,
                 {}}),
    [](const testing::TestParamInfo<WalkCase>& info) {
      return std::string(info.param.label);
    });

TEST(WordImageWriterTest, WritesEachWordLeastSignificantByteFirst) {
  CapturedOutput out;
  WordImageWriter images(out.out());
  const Bytes bytes = WordsToBytes({0x0123456789ABCDEFu, 0x0FEDCBA987654321u});
  images.Write(RecordWords(bytes.data(), static_cast<int32_t>(bytes.size())), 0,
               2);
  EXPECT_EQ(out.Text(), std::string("\xEF\xCD\xAB\x89\x67\x45\x23\x01"
                                    "\x21\x43\x65\x87\xA9\xCB\xED\x0F",
                                    16));
}

}  // namespace
}  // namespace vormix
