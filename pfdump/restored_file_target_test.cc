// What stands at a restored file's name already: whatever it is, the
// restore reports that it cannot create the file, writes nothing through
// it, leaves it as it was, and never waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/output.h"
#include "pfdump/restored_file.h"
#include "pfdump/text_report.h"
#include "tests/scratch_dir.h"

namespace vormix {
namespace {

struct TargetCase {
  const char* label;
  // Makes the thing at path; outside is a file that it may lead to.
  void (*make)(const std::string& path, const std::string& outside);
  mode_t kind;  // S_IFIFO, S_IFLNK or S_IFDIR
  int error;
};

const TargetCase kTargets[] = {
    {"FifoWithoutReader",
     [](const std::string& path, const std::string&) {
       ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
     },
     S_IFIFO, ENXIO},
    {"SymbolicLink",
     [](const std::string& path, const std::string& outside) {
       ASSERT_EQ(symlink(outside.c_str(), path.c_str()), 0);
     },
     S_IFLNK, ELOOP},
    {"Directory",
     [](const std::string& path, const std::string&) {
       ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
     },
     S_IFDIR, EISDIR},
};

void PrintTo(const TargetCase& target, std::ostream* os) {
  *os << target.label;
}

class RestoredFileTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(RestoredFileTargetTest, IsReportedAndLeftAlone) {
  const TargetCase& target = GetParam();
  ScratchDir dir;
  ScratchDir elsewhere;
  const std::string outside = elsewhere.File("KEEP");
  {
    std::FILE* keep = std::fopen(outside.c_str(), "wb");
    ASSERT_NE(keep, nullptr);
    std::fputs("kept", keep);
    std::fclose(keep);
  }
  target.make(dir.File("PF"), outside);
  RestoreDirectory directory;
  ASSERT_EQ(directory.Open(dir.path().c_str()), 0);
  const int messagesFd =
      open(elsewhere.File("messages").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(messagesFd, 0);
  Output messages(messagesFd);
  TextCopyReport report(messages);

  RestoredFile file(directory, "PF", false, FileIdentity{}, report);
  EXPECT_EQ(file.output(), nullptr);
  EXPECT_FALSE(file.Close(nullptr));
  messages.Flush();
  close(messagesFd);

  EXPECT_EQ(ReadFile(elsewhere.File("messages")),
            "*** Error: cannot create PF: error " +
                std::to_string(target.error) + "\n");
  struct stat st;
  ASSERT_EQ(lstat(dir.File("PF").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IFMT, target.kind);
  EXPECT_EQ(ReadFile(outside), "kept");
}

INSTANTIATE_TEST_SUITE_P(AtTheName, RestoredFileTargetTest,
                         testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<TargetCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vormix
