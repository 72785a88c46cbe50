// Shared pieces of the fuzz targets: the fuzzed bytes as a tape image that
// the program opens by path, the command line taken from the front of the
// input, and checks that stop the run with a report when they fail.
#ifndef VORMIX_FUZZ_FUZZ_SUPPORT_H_
#define VORMIX_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vormix {

class Output;

// Stops the run (a crash for libFuzzer) with what when ok is false.
void Require(bool ok, const char* what);

// A write-only descriptor on /dev/null, opened once for the whole run.
int NullFd();

// Bytes held in an anonymous in-memory file, which the program opens by
// the path "/proc/self/fd/N" like any tape image. Closed when it goes.
class MemoryImage {
 public:
  MemoryImage(const uint8_t* data, size_t size);
  ~MemoryImage();
  MemoryImage(const MemoryImage&) = delete;
  MemoryImage& operator=(const MemoryImage&) = delete;

  const char* path() const { return path_.c_str(); }

 private:
  int fd_;
  std::string path_;
};

// Standard error on /dev/null while the object lives: the program's
// diagnostics of damaged images are not looked at.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

// Fails the run when the input it spans left a descriptor open: as many
// must be open when it goes as when it was made. The comparison is per
// input because libFuzzer opens descriptors of its own between inputs (the
// pipes to its symbolizer when it names a new function).
class DescriptorLeakCheck {
 public:
  DescriptorLeakCheck();
  ~DescriptorLeakCheck();
  DescriptorLeakCheck(const DescriptorLeakCheck&) = delete;
  DescriptorLeakCheck& operator=(const DescriptorLeakCheck&) = delete;

 private:
  int open_before_ = -1;
};

// The command line of an action target, taken from the front of the input:
// one byte whose bits 0, 1 and 2 say whether "-s", "-n" and "-m" are given
// and bits 3, 4 and 5 whether "-p", "-r" and "--json" are, then the three
// values, each
// ended by a NUL (the input's end ends a value whose NUL is missing). The
// bytes after the third NUL are the tape image.
class FuzzCommand {
 public:
  FuzzCommand(const uint8_t* data, size_t size);

  const uint8_t* image() const { return image_; }
  size_t image_size() const { return image_size_; }

  // "vormix -a action [extra...] [-s S] [-n N] [-m M] [-p] [-r] [--json]
  // tapePath".
  std::vector<const char*> Argv(
      const char* action, const char* tapePath,
      const std::vector<const char*>& extra = {}) const;

  // Runs the whole program (RunVormix) with Argv(action, the image's path,
  // extra) on the image held in a MemoryImage, writing to out, with
  // standard error quiet. Returns the exit status.
  int Run(const char* action, Output& out,
          const std::vector<const char*>& extra = {}) const;

  // A copy of the image's first bytes, as many as one record holds at the
  // most: a record of exactly that length, so that a read past its end is
  // caught.
  std::vector<uint8_t> FirstRecordBytes() const;

  // The front of an input that gives these options (null: not given).
  static std::string Encode(const char* skip, const char* count,
                            const char* mask, bool padded = false,
                            bool recover = false);

 private:
  uint8_t flags_ = 0;
  std::string values_[3];
  const uint8_t* image_ = nullptr;
  size_t image_size_ = 0;
};

}  // namespace vormix

#endif  // VORMIX_FUZZ_FUZZ_SUPPORT_H_
