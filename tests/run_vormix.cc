#include "tests/run_vormix.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vormix {
namespace {

void RemoveTree(const std::string& path) {
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        RemoveTree(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}

}  // namespace

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/vormix-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) std::abort();
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

RunResult RunVormix(const std::vector<std::string>& args,
                    const RunOptions& options) {
  ScratchDir capture;
  const std::string out_path = options.stdout_path.empty()
                                   ? capture.File("stdout")
                                   : options.stdout_path;
  const std::string err_path = capture.File("stderr");

  std::vector<std::string> command = VormixCommand(args);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  RunResult result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.file_size_limit >= 0) {
      signal(SIGXFSZ, SIG_IGN);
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
  if (options.stdout_path.empty()) result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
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

std::string ShownOnTerminal(const std::string& bytes) {
  std::string shown;
  for (char byte : bytes) {
    const int c = static_cast<unsigned char>(byte);
    if (c >= 0x80 && c < 0xa0) {
      shown += "M-^";
      shown += static_cast<char>(c - 0x80 + 0x40);
    } else if (c == 0x7f) {
      shown += "^?";
    } else if (c < 0x20 && c != '\n' && c != '\t') {
      shown += '^';
      shown += static_cast<char>(c + 0x40);
    } else {
      shown += byte;
    }
  }
  return shown;
}

bool NothingButAnEarlyStop(const std::string& err) {
  if (err.empty()) return true;
  const size_t line_end = err.find('\n');
  return err.compare(0, 8, "vormix: ") == 0 &&
         err.find(": reading stopped at byte ") != std::string::npos &&
         line_end == err.size() - 1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vormix
