// pfload over the fuzzed image, with "-s", "-n", "-m", "-p" and "-r" from
// the input, restoring into a scratch directory through its descriptor. After
// every input the scratch directory may hold only regular files, which are then
// removed, and nothing may have appeared beside it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/output.h"
#include "fuzz/fuzz_support.h"
#include "pfdump/restore.h"
#include "pfdump/text_report.h"
#include "platform/restore_directory.h"
#include "tape/tape_image.h"

namespace vormix {
namespace {

constexpr char kScratchName[] = "restore";

// The names in the directory dirFd, without "." and "..".
std::vector<std::string> Entries(int dirFd) {
  std::vector<std::string> names;
  const int fd = ::dup(dirFd);
  Require(fd >= 0, "cannot duplicate a directory descriptor");
  DIR* dir = ::fdopendir(fd);
  Require(dir != nullptr, "cannot read a directory");
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 &&
        std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  return names;
}

// A directory of its own under the temporary directory, holding only the
// scratch directory; both are removed when the run ends.
struct Sandbox {
  std::string parent;
  int parentFd = -1;
  int scratchFd = -1;
  RestoreDirectory scratch;  // the restore's own handle on it

  Sandbox() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/vormix-fuzz-XXXXXX";
    Require(::mkdtemp(pattern.data()) != nullptr, "cannot make a directory");
    parent = pattern;
    parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Require(parentFd >= 0 && ::mkdirat(parentFd, kScratchName, 0700) == 0,
            "cannot make the scratch directory");
    scratchFd =
        ::openat(parentFd, kScratchName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Require(scratchFd >= 0 &&
                scratch.Open((parent + "/" + kScratchName).c_str()) == 0,
            "cannot open the scratch directory");
  }

  ~Sandbox() {
    EmptyScratch();
    ::close(scratchFd);
    ::unlinkat(parentFd, kScratchName, AT_REMOVEDIR);
    ::close(parentFd);
    ::rmdir(parent.c_str());
  }

  // Removes what an input restored, after checking that every entry is a
  // regular file of whole 8-byte words: no link, directory or other kind of
  // file is ever made.
  void EmptyScratch() {
    for (const std::string& name : Entries(scratchFd)) {
      struct stat st;
      Require(
          ::fstatat(scratchFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
              S_ISREG(st.st_mode),
          "the restore made something other than a regular file");
      Require(st.st_size % 8 == 0, "a restored file of a partial word");
      Require(::unlinkat(scratchFd, name.c_str(), 0) == 0,
              "cannot remove a restored file");
    }
  }

  void CheckNothingBeside() {
    const std::vector<std::string> names = Entries(parentFd);
    Require(names.size() == 1 && names[0] == kScratchName,
            "a file was made outside the scratch directory");
  }
};

Sandbox& TheSandbox() {
  static Sandbox sandbox;
  return sandbox;
}

}  // namespace
}  // namespace vormix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  Sandbox& sandbox = TheSandbox();
  const DescriptorLeakCheck leakCheck;
  const FuzzCommand command(data, size);
  {
    const MemoryImage image(command.image(), command.image_size());
    const std::vector<const char*> argv = command.Argv("pfload", image.path());
    Settings settings;
    Require(ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data(),
                             &settings) == Request::kRun,
            "the command line is refused");
    Output out(NullFd());
    TapeImage tape(out);
    Require(tape.Open(settings.tapfile) == 0, "the image does not open");
    tape.set_options({settings.padded, settings.recover});
    RestoreOptions options;
    options.mask = settings.mask;
    options.directory = &sandbox.scratch;
    DumpLabels labels;
    if (ReadDumpLabels(tape, &labels) != 0) {
      TextCopyReport report(out);
      const DumpTapeResult result =
          RestorePermanentFiles(tape, labels, options, report);
      Require(result.incomplete_files >= 0, "a negative count of files");
    }
  }
  sandbox.CheckNothingBeside();
  sandbox.EmptyScratch();
  return 0;
}
