// A restored file that goes without Close is still written out, closed
// and, when a write failed, reported; one that was closed is never closed
// a second time.
#include "pfdump/restored_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pfdump/text_report.h"
#include "platform/test_support.h"
#include "platform/written_file.h"
#include "tests/captured_output.h"
#include "tests/scratch_dir.h"

namespace vormix {
namespace {

class RestoredFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(directory_.Open(dir_.path().c_str()), 0); }

  ScratchDir dir_;
  RestoreDirectory directory_;
  CapturedOutput messages_;
  TextCopyReport report_{messages_.out()};
};

TEST_F(RestoredFileTest, GoingWithoutCloseWritesOutAndClosesTheFile) {
  const int free = NextDescriptor();
  {
    RestoredFile file(directory_, "PF", false, FileIdentity{}, report_);
    ASSERT_NE(file.output(), nullptr);
    file.output()->Write("data", 4);
  }
  EXPECT_EQ(NextDescriptor(), free);
  EXPECT_EQ(ReadFile(dir_.File("PF")), "data");
  EXPECT_EQ(messages_.Text(), "");
}

// The descriptor the file had goes to the next open once Close has run:
// the file going must leave that one alone.
TEST_F(RestoredFileTest, ClosesOnlyOnce) {
  std::optional<RestoredFile> file;
  file.emplace(directory_, "PF", false, FileIdentity{}, report_);
  file->output()->Write("data", 4);
  EXPECT_TRUE(file->Close(nullptr));
  EXPECT_EQ(file->output(), nullptr);
  EXPECT_FALSE(file->Close(nullptr));
  const int other = OpenForWriting(dir_.File("other"));
  file.reset();
  EXPECT_TRUE(IsOpenDescriptor(other));
  CloseFile(other);
  EXPECT_EQ(ReadFile(dir_.File("PF")), "data");
  EXPECT_EQ(messages_.Text(), "");
}

// A write past the file-size limit fails with EFBIG once SIGXFSZ is
// ignored; the file going reports it as Close would.
TEST_F(RestoredFileTest, GoingWithoutCloseReportsAFailedWrite) {
  {
    const FileSizeLimit limit(2);
    if (!limit.set()) GTEST_SKIP() << "Windows has no file-size limit";
    RestoredFile file(directory_, "PF", false, FileIdentity{}, report_);
    ASSERT_NE(file.output(), nullptr);
    file.output()->Write("data", 4);
  }
  EXPECT_EQ(messages_.Text(), "*** Error: cannot write PF: error 27\n");
  EXPECT_EQ(ReadFile(dir_.File("PF")), "da");
}

}  // namespace
}  // namespace vormix
