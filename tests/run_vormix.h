// Helpers for the end-to-end tests: a scratch directory and a run of the
// built vormix binary with its standard output, standard error and exit
// status captured.
#ifndef VORMIX_TESTS_RUN_VORMIX_H_
#define VORMIX_TESTS_RUN_VORMIX_H_

#include <string>
#include <vector>

namespace vormix {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunOptions {
  std::string cwd;            // empty: the test's own working directory
  std::string stdout_path;    // empty: captured; otherwise opened for writing
  long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
};

struct RunResult {
  std::string out;  // standard output, unless redirected
  std::string err;  // standard error
  int status = -1;  // exit status; 128 + signal when killed
};

// Runs the vormix binary with args (argument 0 is added), through the
// command in the environment variable VORMIX_TEST_WRAPPER when it is set.
RunResult RunVormix(const std::vector<std::string>& args,
                    const RunOptions& options = {});

// The words that start the vormix binary with args: the words of
// VORMIX_TEST_WRAPPER when it is set, the binary's path, then args.
std::vector<std::string> VormixCommand(const std::vector<std::string>& args);

// bytes as a terminal gets them from vormix: each control byte (00-1F but
// line feed and tab, 7F, 80-9F) in the notation of "cat -v", ^[ or M-^[.
std::string ShownOnTerminal(const std::string& bytes);

// True when err, the standard error of a run, is empty or holds only the
// line that says where reading stopped before the end of the image.
bool NothingButAnEarlyStop(const std::string& err);

// The whole content of a file, or "<missing>" when it cannot be read.
std::string ReadFile(const std::string& path);

// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& path);

}  // namespace vormix

#endif  // VORMIX_TESTS_RUN_VORMIX_H_
