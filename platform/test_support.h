// What the tests ask of the system beyond what the program does: a
// program run with its standard streams redirected, files opened for
// writing, and the kinds of file that only some systems have. The tests
// link it; the program does not.
#ifndef VORMIX_PLATFORM_TEST_SUPPORT_H_
#define VORMIX_PLATFORM_TEST_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace vormix {

struct ProcessOptions {
  std::string cwd;          // empty: the caller's working directory
  std::string stdout_path;  // created or emptied
  std::string stderr_path;  // created or emptied
  // Standard output a pipe whose reading end is closed before the program
  // starts, instead of stdout_path.
  bool stdout_unread = false;
  long file_size_limit = -1;  // POSIX: RLIMIT_FSIZE in bytes
  // Environment variables set for the program, names and values in UTF-8,
  // beside those it inherits.
  std::vector<std::pair<std::string, std::string>> environment;
};

// Runs command (its first word the program, found on PATH on POSIX) and
// waits for it; standard input is empty. On POSIX, SIGPIPE and SIGXFSZ
// start with their default actions, whatever the caller set. Returns the
// exit status, 128 + the signal when a signal ended it, -1 when it could
// not be started.
int RunProcess(const std::vector<std::string>& command,
               const ProcessOptions& options);

// Opens path (UTF-8) for writing, created or emptied. Returns a descriptor
// for the calls of written_file.h, or -1.
int OpenForWriting(const std::string& path);

// A FIFO at path; false when it cannot be made, as on Windows.
bool MakeFifo(const std::string& path);

// A file that opens for reading and whose first read fails, as a disk that
// fails under the reader does, into *path, and the error number of the
// read; 0 where the system has none (Windows). On Linux it is
// /proc/self/mem, whose first page no process maps: EIO.
int FileWhoseReadFails(std::string* path);

// True when the tests run with privileges that no permission bit stops
// (root); false on Windows.
bool RunsPrivileged();

// The modification time of the file at path (not through a link), or -1.
time_t ModificationTime(const std::string& path);

// Sets the modification time of the file at path; false when it cannot.
bool SetModificationTime(const std::string& path, time_t modified);

// A FIFO at path whose one reader, while the object lives, takes the first
// bytes written to it and goes; the destructor waits for it. made() is
// false when no FIFO could be made (Windows has none).
class FifoReadOnce {
 public:
  explicit FifoReadOnce(const std::string& path);
  ~FifoReadOnce();
  FifoReadOnce(const FifoReadOnce&) = delete;
  FifoReadOnce& operator=(const FifoReadOnce&) = delete;

  bool made() const { return reader_ != nullptr; }

 private:
  void* reader_ = nullptr;  // POSIX: the std::thread that reads
};

// While it lives, the file at path cannot be opened for reading: on POSIX
// its mode is 0 (made() is false for a privileged user, whom no mode
// stops); on Windows it is held open with no sharing.
class Unreadable {
 public:
  explicit Unreadable(const std::string& path);
  ~Unreadable();
  Unreadable(const Unreadable&) = delete;
  Unreadable& operator=(const Unreadable&) = delete;

  bool made() const { return made_; }

 private:
  std::string path_;
  bool made_ = false;
  [[maybe_unused]] intptr_t handle_ = -1;  // Windows: the holding handle
};

// A pipe whose reading end, ends[0], gives what it holds without waiting,
// and that holds at least capacity bytes; false when the system has no
// such pipe (Windows: none that a read does not wait on).
bool MakeUnwaitingPipe(int ends[2], size_t capacity);

// The lowest descriptor not open, the one the next open gets.
int NextDescriptor();

// True when fd is an open descriptor.
bool IsOpenDescriptor(int fd);

// While it lives, a write that would take a file past its bytes fails
// with EFBIG (RLIMIT_FSIZE, with SIGXFSZ ignored). Windows has no such
// limit: set() is then false.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool set() const { return set_; }

 private:
  bool set_ = false;
  uint64_t old_limit_ = 0;
  void (*old_handler_)(int) = nullptr;
};

// n bytes laid out so that the last one ends a readable page and the next
// page cannot be touched: any read past their end crashes the test.
class GuardedBytes {
 public:
  GuardedBytes(const uint8_t* bytes, size_t n);
  ~GuardedBytes();
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  const uint8_t* data() const { return data_; }

 private:
  size_t size_;    // of the mapping at base_
  uint8_t* base_;  // pages of which the last is the guard
  uint8_t* data_;
};

}  // namespace vormix

#endif  // VORMIX_PLATFORM_TEST_SUPPORT_H_
