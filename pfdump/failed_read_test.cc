// The listing and the restore on an image whose read fails part way
// (FailingStream): each stops where the read failed, with what it read
// before it, and the failed read is what the reader tells.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "pfdump/dump_tape.h"
#include "pfdump/list.h"
#include "pfdump/restore.h"
#include "pfdump/text_report.h"
#include "platform/restore_directory.h"
#include "tests/captured_output.h"
#include "tests/failing_stream.h"
#include "tests/scratch_dir.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

Words Numbered(Word60 first, size_t count) {
  Words words;
  for (size_t i = 0; i < count; ++i) words.push_back(first + i);
  return words;
}

// pfload's images of words: 8 bytes each, least significant first.
std::string ImagesOf(const Words& words) {
  std::string images;
  for (Word60 word : words) {
    for (int byte = 0; byte < 8; ++byte) {
      images.push_back(static_cast<char>(word >> (8 * byte)));
    }
  }
  return images;
}

const Words kOne = Numbered(01000, 25);
const Words kTwo = Numbered(02000, 50);

// Labels, then ONE whole, then TWO, whose read fails inside its fourth
// block of ten words; THREE after it is never reached.
class FailedReadTest : public testing::Test {
 protected:
  FailedReadTest() : tape_(out_.out()) {
    TapeWriter read;
    read.DumpLabels("VOL001", "86123")
        .PermanentFile("ONE", "86100", kOne, 10)
        .WordRecord(CatalogEntry("TWO", "86100"));
    for (size_t block = 0; block < 3; ++block) {
      Words words = {ControlWord(0, 10)};
      words.insert(words.end(), kTwo.begin() + 10 * block,
                   kTwo.begin() + 10 * (block + 1));
      read.WordRecord(words);
    }
    fail_at_ = read.bytes().size() + 20;
    TapeWriter whole;
    whole.DumpLabels("VOL001", "86123")
        .PermanentFile("ONE", "86100", kOne, 10)
        .PermanentFile("TWO", "86100", kTwo, 10)
        .PermanentFile("THREE", "86100", kOne, 10);
    image_.emplace(whole.bytes(), fail_at_, EIO);
    EXPECT_EQ(tape_.Open(*image_), 0);
    EXPECT_NE(ReadDumpLabels(tape_, &labels_), 0);
  }

  // The reader's stop: at the record whose read failed, record 14 (after
  // four labels, ONE's entry, three blocks and its EOI, TWO's entry and
  // three blocks), however often the action reads after it.
  void ExpectStoppedByTheFailedRead() {
    EXPECT_TRUE(tape_.stopped_early());
    EXPECT_EQ(tape_.read_error(), EIO);
    const std::string stop = tape_.DescribeFailure();
    EXPECT_EQ(stop, "byte " + std::to_string(fail_at_ - 20) +
                        ", record 14: cannot read the image: error 5");
  }

  CapturedOutput out_;
  std::optional<FailingStream> image_;
  TapeImage tape_;
  DumpLabels labels_;
  size_t fail_at_ = 0;
};

TEST_F(FailedReadTest, ListingEndsAtTheFailedRead) {
  TextListReport report(out_.out());
  const DumpTapeResult result =
      ListPermanentFiles(tape_, labels_, nullptr, true, Charset::kNone, report);
  EXPECT_EQ(result.matched_files, 2);
  EXPECT_EQ(result.incomplete_files, 1);
  EXPECT_EQ(
      out_.Text(),
      "Dump of VRN VOL001, created 1986-05-03\n"
      "ONE                                      1986-04-10         25 words\n"
      "TWO                                      1986-04-10         30 words"
      " (no EOI flag)\n");
  ExpectStoppedByTheFailedRead();
}

TEST_F(FailedReadTest, RestoreKeepsWhatWasReadBeforeTheFailedRead) {
  ScratchDir into;
  RestoreDirectory directory;
  ASSERT_EQ(directory.Open(into.path().c_str()), 0);
  RestoreOptions options;
  options.directory = &directory;
  TextCopyReport report(out_.out());
  const DumpTapeResult result =
      RestorePermanentFiles(tape_, labels_, options, report);
  EXPECT_EQ(result.matched_files, 2);
  EXPECT_EQ(out_.Text(),
            "Loading from VRN VOL001, created 1986-05-03\n"
            "Copying ONE\n"
            "EOI flag encountered.\n"
            "Copying TWO\n");
  EXPECT_EQ(ListDir(into.path()), (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_EQ(ReadFile(into.File("ONE")), ImagesOf(kOne));
  EXPECT_EQ(ReadFile(into.File("TWO")),
            ImagesOf(Words(kTwo.begin(), kTwo.begin() + 30)));
  ExpectStoppedByTheFailedRead();
}

}  // namespace
}  // namespace vormix
