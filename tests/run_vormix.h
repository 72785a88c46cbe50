// Support for the end-to-end tests: a run of the built vormix binary with
// its standard output, standard error and exit status captured.
#ifndef VORMIX_TESTS_RUN_VORMIX_H_
#define VORMIX_TESTS_RUN_VORMIX_H_

#include <string>
#include <utility>
#include <vector>

#include "tests/scratch_dir.h"

namespace vormix {

struct RunOptions {
  std::string cwd;             // empty: the test's own working directory
  std::string stdout_path;     // empty: captured; otherwise opened for writing
  bool stdout_unread = false;  // standard output a pipe that no one reads
  long file_size_limit = -1;   // POSIX: RLIMIT_FSIZE in bytes
  // Environment variables set for the run, beside the test's own.
  std::vector<std::pair<std::string, std::string>> environment;
};

// Standard output (unless pfcat's) and standard error are text: where
// the system ends text lines in CR LF, out and err hold them with LF ends,
// and raw_out and raw_err the bytes as written.
struct RunResult {
  std::string out;  // standard output, unless redirected
  std::string err;  // standard error
  int status = -1;  // exit status; 128 + signal when killed
  std::string raw_out;
  std::string raw_err;
};

// Runs the vormix binary with args (argument 0 is added), through the
// command in the environment variable VORMIX_TEST_WRAPPER when it is set.
// SIGPIPE and SIGXFSZ start with their default actions, whatever the test
// runner set.
RunResult RunVormix(const std::vector<std::string>& args,
                    const RunOptions& options = {});

// text with every "TAPE" in it replaced by tape: the expected standard
// error of a case, written with TAPE for the tape path.
std::string WithTapePath(std::string text, const std::string& tape);

// The words that run a program of a build for another processor here:
// its emulator (qemu) with its options, or none in a native build. The
// kernel of the build machine need not know how to run such a program.
std::vector<std::string> EmulatorCommand();

// The words that start the vormix binary with args: the words of
// VORMIX_TEST_WRAPPER when it is set, those of EmulatorCommand, the
// binary's path, then args.
std::vector<std::string> VormixCommand(const std::vector<std::string>& args);

}  // namespace vormix

#endif  // VORMIX_TESTS_RUN_VORMIX_H_
