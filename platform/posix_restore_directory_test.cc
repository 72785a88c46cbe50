// The restore directory's permissions, as a user without privileges sees
// them: a test run as root drops to the user "nobody" in a child process,
// since root may list and search every directory.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/restore_directory.h"
#include "tests/scratch_dir.h"

namespace vormix {
namespace {

constexpr uid_t kNobody = 65534;

// Runs step in a child process without root's privileges; gives what step
// returned, or -1 when the child did not get that far.
int RunUnprivileged(int (*step)(const std::string&), const std::string& dir) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
                           setuid(kNobody) != 0)) {
      _exit(255);
    }
    _exit(step(dir));
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status)
                                                         : -1;
}

// Opens dir as the restore directory and creates PF in it: 0, or the
// error number of the step that failed.
int RestoreInto(const std::string& dir) {
  RestoreDirectory directory;
  if (const int error = directory.Open(dir.c_str())) return error;
  bool regular = false;
  const int fd = directory.OpenFile("PF", false, FileIdentity{}, &regular);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

// A scratch directory with one directory "into" of the given mode, owned
// by the user that RunUnprivileged runs as.
class PermissionsTest : public testing::Test {
 protected:
  void MakeInto(mode_t mode) {
    ASSERT_EQ(chmod(scratch_.path().c_str(), 0711), 0);
    ASSERT_EQ(mkdir(into_.c_str(), 0700), 0);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(into_.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(into_.c_str(), mode), 0);
  }

  ScratchDir scratch_;
  const std::string into_ = scratch_.File("into");
};

// d-wx: written and searched, never listed, as "cd into" would allow.
TEST_F(PermissionsTest, DirectoryThatMayNotBeListedTakesFiles) {
  MakeInto(0300);
  EXPECT_EQ(RunUnprivileged(RestoreInto, into_), 0);
  chmod(into_.c_str(), 0700);
  EXPECT_EQ(ListDir(into_), std::vector<std::string>{"PF"});
}

// d-w-: nothing in it can be reached, so the directory itself is refused.
TEST_F(PermissionsTest, DirectoryThatMayNotBeSearchedIsRefused) {
  MakeInto(0600);
  EXPECT_EQ(RunUnprivileged(RestoreInto, into_), EACCES);
  chmod(into_.c_str(), 0700);
  EXPECT_EQ(ListDir(into_), std::vector<std::string>{});
}

}  // namespace
}  // namespace vormix
