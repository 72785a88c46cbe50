/*
 * Turns the front of a fuzzed input into program arguments and the rest into a tape image, runs
 * the program on both within this process, and gives the targets their checks. FuzzCommand points
 * into the input for its image, so the input must outlive it; Run copies the image into an
 * in-memory file, whose path ends the arguments. Failed checks end in Require, which aborts. The
 * shared /dev/null descriptor must be open before descriptors are counted, or it would look like a
 * leak.
 */
#include "fuzz/fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/vormix.h"
#include "tape/framing.h"

namespace vormix {
namespace {

// Bit i of the flag byte gives kOptions[i] the value values_[i], so this order is part of the
// input format that Encode writes.
const char* const kOptions[3] = {"-s", "-n", "-m"};
constexpr uint8_t kPaddedFlag = 1 << 3;
constexpr uint8_t kRecoverFlag = 1 << 4;
constexpr uint8_t kJsonFlag = 1 << 5;

// How many descriptors the process holds open (the one that reads the
// list among them).
int OpenDescriptorCount() {
  DIR* dir = ::opendir("/proc/self/fd");
  Require(dir != nullptr, "cannot read /proc/self/fd");
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count;
}

}  // namespace

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

int NullFd() {
  static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  Require(fd >= 0, "cannot open /dev/null");
  return fd;
}

MemoryImage::MemoryImage(const uint8_t* data, size_t size)
    : fd_(::memfd_create("vormix-fuzz-image", MFD_CLOEXEC)) {
  Require(fd_ >= 0, "memfd_create failed");
  // An empty image needs no write. A short write fails the run too, since the program would
  // otherwise see a cut image.
  Require(size == 0 || ::write(fd_, data, size) == static_cast<ssize_t>(size),
          "cannot write the image");
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryImage::~MemoryImage() { ::close(fd_); }

QuietStandardError::QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
  Require(saved_ >= 0 && ::dup2(NullFd(), STDERR_FILENO) >= 0,
          "cannot silence standard error");
}

QuietStandardError::~QuietStandardError() {
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

DescriptorLeakCheck::DescriptorLeakCheck() {
  NullFd();  // opened on the first input, it stays open for the whole run
  open_before_ = OpenDescriptorCount();
}

DescriptorLeakCheck::~DescriptorLeakCheck() {
  Require(OpenDescriptorCount() == open_before_, "a descriptor was left open");
}

FuzzCommand::FuzzCommand(const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  if (data < end) flags_ = *data++;
  for (std::string& value : values_) {
    const void* nul = std::memchr(data, 0, static_cast<size_t>(end - data));
    const uint8_t* stop = nul ? static_cast<const uint8_t*>(nul) : end;
    value.assign(data, stop);
    // At the input's end data stays there, so the remaining values come out empty. The bytes 01
    // '5' 00 give flags 1, the values "5", "" and "", and an image of size 0.
    data = stop < end ? stop + 1 : end;
  }
  image_ = data;
  image_size_ = static_cast<size_t>(end - data);
}

std::vector<const char*> FuzzCommand::Argv(
    const char* action, const char* tapePath,
    const std::vector<const char*>& extra) const {
  std::vector<const char*> argv = {"vormix", "-a", action};
  argv.insert(argv.end(), extra.begin(), extra.end());
  for (int i = 0; i < 3; ++i) {
    if (flags_ & (1 << i)) {
      argv.push_back(kOptions[i]);
      // The pointer borrows from values_, so the arguments are good only while this object lives
      // unchanged.
      argv.push_back(values_[i].c_str());
    }
  }
  if (flags_ & kPaddedFlag) argv.push_back("-p");
  if (flags_ & kRecoverFlag) argv.push_back("-r");
  if (flags_ & kJsonFlag) argv.push_back("--json");
  argv.push_back(tapePath);
  argv.push_back(nullptr);
  return argv;
}

int FuzzCommand::Run(const char* action, Output& out,
                     const std::vector<const char*>& extra) const {
  const MemoryImage image(image_, image_size_);
  const std::vector<const char*> argv = Argv(action, image.path(), extra);
  const QuietStandardError quiet;
  // The closing null pointer is in argv but not in the count passed on. The image is declared
  // first, so its descriptor stays open until after the run.
  return RunVormix(static_cast<int>(argv.size()) - 1, argv.data(), out);
}

std::vector<uint8_t> FuzzCommand::FirstRecordBytes() const {
  const size_t length = std::min(image_size_, size_t{kRecordCapacity});
  return std::vector<uint8_t>(image_, image_ + length);
}

std::string FuzzCommand::Encode(const char* skip, const char* count,
                                const char* mask, bool padded, bool recover) {
  const char* const values[3] = {skip, count, mask};
  std::string front(1, static_cast<char>((padded ? kPaddedFlag : 0) |
                                         (recover ? kRecoverFlag : 0)));
  for (int i = 0; i < 3; ++i) {
    if (values[i] != nullptr) front[0] = static_cast<char>(front[0] | 1 << i);
    // A value that is not given still gets its NUL, which keeps the later ones in place:
    // Encode("1", "2", nullptr) gives 03 '1' 00 '2' 00 00.
    front += values[i] != nullptr ? values[i] : "";
    front += '\0';
  }
  return front;
}

}  // namespace vormix
