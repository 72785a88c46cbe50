#include "tests/run_vormix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/system.h"
#include "platform/test_support.h"

namespace vormix {
namespace {

// pfcat's standard output carries the files' data, bytes as they are;
// every other standard stream is text.
bool StandardOutputIsBinary(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "-a" && args[i + 1] == "pfcat") return true;
  }
  return false;
}

// text, written as a text stream whose lines end in CR LF, with its lines
// ending in LF alone, as the tests expect them everywhere; a line feed
// without its carriage return fails the test.
std::string LinesOf(const std::string& text, const char* stream) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      ADD_FAILURE() << "a line feed without a carriage return at byte " << i
                    << " of " << stream;
    }
    lines += text[i];
  }
  return lines;
}

}  // namespace

RunResult RunVormix(const std::vector<std::string>& args,
                    const RunOptions& options) {
  ScratchDir capture;
  ProcessOptions process;
  process.cwd = options.cwd;
  process.stdout_path = options.stdout_path.empty() ? capture.File("stdout")
                                                    : options.stdout_path;
  process.stderr_path = capture.File("stderr");
  process.stdout_unread = options.stdout_unread;
  process.file_size_limit = options.file_size_limit;
  process.environment = options.environment;

  RunResult result;
  result.status = RunProcess(VormixCommand(args), process);
  if (options.stdout_path.empty())
    result.raw_out = ReadFile(process.stdout_path);
  result.raw_err = ReadFile(process.stderr_path);
  result.out = result.raw_out;
  result.err = result.raw_err;
  if (kCrLfLineEnds) {
    if (!StandardOutputIsBinary(args)) {
      result.out = LinesOf(result.raw_out, "standard output");
    }
    result.err = LinesOf(result.raw_err, "standard error");
  }
  return result;
}

std::string WithTapePath(std::string text, const std::string& tape) {
  const std::string mark = "TAPE";
  for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos;
       at += tape.size()) {
    text.replace(at, mark.size(), tape);
  }
  return text;
}

std::vector<std::string> EmulatorCommand() {
  std::vector<std::string> command;
#ifdef VORMIX_TEST_EMULATOR
  std::istringstream split(VORMIX_TEST_EMULATOR);
  for (std::string word; split >> word;) command.push_back(word);
#endif
  return command;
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
  const std::vector<std::string> emulator = EmulatorCommand();
  command.insert(command.end(), emulator.begin(), emulator.end());
  command.push_back(VORMIX_BINARY);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

}  // namespace vormix
