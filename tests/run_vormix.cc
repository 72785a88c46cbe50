#include "tests/run_vormix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vormix {

RunResult RunVormix(const std::vector<std::string>& args,
                    const RunOptions& options) {
  ScratchDir capture;
  const std::string outPath = options.stdout_path.empty()
                                  ? capture.File("stdout")
                                  : options.stdout_path;
  const std::string errPath = capture.File("stderr");

  std::vector<std::string> command = VormixCommand(args);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  RunResult result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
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
    if (options.file_size_limit >= 0) {
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max =
          static_cast<rlim_t>(options.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  result.status =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (options.stdout_path.empty()) result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

std::vector<std::string> VormixCommand(const std::vector<std::string>& args) {
  // VORMIX_TEST_WRAPPER, when set, is a command (words split at blanks)
  // that runs the binary: .ci/valgrind runs every end-to-end test under
  // valgrind this way.
  std::vector<std::string> command;
  if (const char* words = std::getenv("VORMIX_TEST_WRAPPER")) {
    std::istringstream split(words);
    for (std::string word; split >> word;) command.push_back(word);
  }
  command.push_back(VORMIX_BINARY);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

std::string WithTapePath(std::string text, const std::string& tape) {
  const std::string mark = "TAPE";
  for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos;
       at += tape.size()) {
    text.replace(at, mark.size(), tape);
  }
  return text;
}

}  // namespace vormix
