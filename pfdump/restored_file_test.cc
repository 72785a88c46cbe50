// A restored file that goes without Close is still written out, closed
// and, when a write failed, reported; one that was closed is never closed
// a second time.
#include "pfdump/restored_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>

#include "pfdump/text_report.h"
#include "tests/captured_output.h"
#include "tests/scratch_dir.h"

namespace vormix {
namespace {

// The number the next descriptor opened gets: the lowest one free.
int NextDescriptor() {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  close(fd);
  return fd;
}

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
  const int other = open("/dev/null", O_WRONLY | O_CLOEXEC);
  file.reset();
  EXPECT_NE(fcntl(other, F_GETFD), -1);
  close(other);
  EXPECT_EQ(ReadFile(dir_.File("PF")), "data");
  EXPECT_EQ(messages_.Text(), "");
}

// A write past the file-size limit fails with EFBIG once SIGXFSZ is
// ignored; the file going reports it as Close would.
TEST_F(RestoredFileTest, GoingWithoutCloseReportsAFailedWrite) {
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit limit = old;
  limit.rlim_cur = 2;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  {
    RestoredFile file(directory_, "PF", false, FileIdentity{}, report_);
    ASSERT_NE(file.output(), nullptr);
    file.output()->Write("data", 4);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(messages_.Text(), "*** Error: cannot write PF: error 27\n");
  EXPECT_EQ(ReadFile(dir_.File("PF")), "da");
}

}  // namespace
}  // namespace vormix
