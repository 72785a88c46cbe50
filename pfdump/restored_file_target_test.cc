// What stands at a restored file's name already: whatever it is, the
// restore reports that it cannot create the file, writes nothing through
// it, leaves it as it was, and never waits.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/output.h"
#include "pfdump/restored_file.h"
#include "pfdump/text_report.h"
#include "platform/test_support.h"
#include "platform/written_file.h"
#include "tests/scratch_dir.h"

namespace vormix {
namespace {

namespace fs = std::filesystem;

struct TargetCase {
  const char* label;
  // Makes the thing at path; outside is a file that it may lead to. False
  // when the system lets the test make none.
  bool (*make)(const std::string& path, const std::string& outside);
  const char* none;  // why the system may let the test make none
  fs::file_type kind;
  int error;
};

const TargetCase kTargets[] = {
    {"FifoWithoutReader",
     [](const std::string& path, const std::string&) { return MakeFifo(path); },
     "no FIFOs (Windows has none)", fs::file_type::fifo, ENXIO},
    {"SymbolicLink",
     [](const std::string& path, const std::string& outside) {
       std::error_code error;
       fs::create_symlink(fs::u8path(outside), fs::u8path(path), error);
       return !error;
     },
     "no symbolic link made (Windows lets only some users make one)",
     fs::file_type::symlink, ELOOP},
    {"Directory",
     [](const std::string& path, const std::string&) { return MakeDir(path); },
     "no directory made", fs::file_type::directory, EISDIR},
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
  if (!target.make(dir.File("PF"), outside)) GTEST_SKIP() << target.none;
  RestoreDirectory directory;
  ASSERT_EQ(directory.Open(dir.path().c_str()), 0);
  const int messagesFd = OpenForWriting(elsewhere.File("messages"));
  ASSERT_GE(messagesFd, 0);
  Output messages(messagesFd);
  TextCopyReport report(messages);

  RestoredFile file(directory, "PF", false, FileIdentity{}, report);
  EXPECT_EQ(file.output(), nullptr);
  EXPECT_FALSE(file.Close(nullptr));
  messages.Flush();
  CloseFile(messagesFd);

  EXPECT_EQ(ReadFile(elsewhere.File("messages")),
            "*** Error: cannot create PF: error " +
                std::to_string(target.error) + "\n");
  EXPECT_EQ(fs::symlink_status(fs::u8path(dir.File("PF"))).type(), target.kind);
  EXPECT_EQ(ReadFile(outside), "kept");
}

INSTANTIATE_TEST_SUITE_P(AtTheName, RestoredFileTargetTest,
                         testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<TargetCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vormix
