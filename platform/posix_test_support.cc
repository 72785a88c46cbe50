#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/test_support.h"

namespace vormix {
namespace {

// The pointers lead into command's own strings, so command must outlive the result and stay
// unchanged; execvp needs the closing null.
std::vector<char*> ArgumentVector(std::vector<std::string>& command) {
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by SIGPIPE, signal 13 on Linux, gives 128 + 13 = 141, as in a shell.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int RunProcess(const std::vector<std::string>& command,
               const ProcessOptions& options) {
  std::vector<std::string> words = command;
  std::vector<char*> argv = ArgumentVector(words);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out =
        open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err =
        open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.stdout_unread) {
      int ends[2];
      if (pipe(ends) != 0) _exit(126);
      close(ends[0]);
      dup2(ends[1], 1);
    }
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : options.environment) {
      if (setenv(name.c_str(), value.c_str(), 1) != 0) _exit(126);
    }
    if (options.file_size_limit >= 0) {
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max =
          static_cast<rlim_t>(options.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return WaitFor(pid);
}

int OpenForWriting(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool MakeFifo(const std::string& path) {
  return mkfifo(path.c_str(), 0600) == 0;
}

int FileWhoseReadFails(std::string* path) {
  *path = "/proc/self/mem";
  return access(path->c_str(), R_OK) == 0 ? EIO : 0;
}

bool RunsPrivileged() { return geteuid() == 0; }

time_t ModificationTime(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return -1;
  return st.st_mtime;
}

Unreadable::Unreadable(const std::string& path) : path_(path) {
  made_ = !RunsPrivileged() && chmod(path.c_str(), 0) == 0;
}

Unreadable::~Unreadable() {
  if (made_) chmod(path_.c_str(), 0600);
}

bool SetModificationTime(const std::string& path, time_t modified) {
  const struct timespec times[2] = {{modified, 0}, {modified, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// The reader is not inherited by the program that writes: the FIFO must
// lose its only reader.
FifoReadOnce::FifoReadOnce(const std::string& path) {
  if (!MakeFifo(path)) return;
  // Without O_NONBLOCK this open would wait for a writer, and the constructor with it.
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0) return;
  reader_ = new std::thread([reader] {
    struct pollfd ready = {reader, POLLIN, 0};
    // Each poll waits at most ten seconds, so the destructor's join does not hang when nobody
    // writes.
    while (poll(&ready, 1, 10000) == 1 && (ready.revents & POLLIN) == 0) {
    }
    char bytes[4096];
    (void)!read(reader, bytes, sizeof bytes);
    close(reader);
  });
}

FifoReadOnce::~FifoReadOnce() {
  auto* reader = static_cast<std::thread*>(reader_);
  if (reader == nullptr) return;
  reader->join();
  delete reader;
}

bool MakeUnwaitingPipe(int ends[2], size_t capacity) {
  if (pipe2(ends, O_NONBLOCK) != 0) return false;
  // The kernel may round the capacity up, or refuse it when it is above the system's limit; then
  // both ends are closed again.
  if (fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(capacity)) >= 0) {
    return true;
  }
  close(ends[0]);
  close(ends[1]);
  return false;
}

int NextDescriptor() {
  // POSIX gives an open the lowest free descriptor, so closing it at once leaves that number for
  // the next open.
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  close(fd);
  return fd;
}

bool IsOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  old_limit_ = limit.rlim_cur;
  // Only the soft limit is lowered: the hard one stays, so the destructor can raise the soft one
  // again without privileges.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  old_handler_ = signal(SIGXFSZ, SIG_IGN);
  set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit limit;
  if (set_ && getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = static_cast<rlim_t>(old_limit_);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (old_handler_ != nullptr) signal(SIGXFSZ, old_handler_);
}

GuardedBytes::GuardedBytes(const uint8_t* bytes, size_t n) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_ = 2 * page + n;
  base_ = static_cast<uint8_t*>(mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (base_ == MAP_FAILED) std::abort();
  // With 4096-byte pages and n = 100, this starts at base_ + 4196 and rounds down to base_ + 4096,
  // so data_ is base_ + 3996. The spare page leaves room for the n bytes below the guard after
  // rounding.
  uint8_t* guard = base_ + size_ - page;
  guard -= reinterpret_cast<uintptr_t>(guard) % page;
  if (mprotect(guard, page, PROT_NONE) != 0) std::abort();
  data_ = guard - n;
  std::copy(bytes, bytes + n, data_);
}

GuardedBytes::~GuardedBytes() { munmap(base_, size_); }

}  // namespace vormix
