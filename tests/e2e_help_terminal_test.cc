// End-to-end tests of --help and --version, of what a terminal gets from
// vormix (run on a pseudo-terminal), and of the version that the man page
// and the change logs carry.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/captured_output.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

const std::string kVersion = VORMIX_VERSION;
const std::string kSourceDir = VORMIX_SOURCE_DIR;

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HelpTest, PrintsTheUsageTextThenEveryAddedWord) {
  const RunResult usage = RunVormix({});
  ASSERT_EQ(usage.status, 1);
  ASSERT_EQ(LineCount(usage.out), 13);
  const RunResult help = RunVormix({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  ASSERT_EQ(help.out.compare(0, usage.out.size(), usage.out), 0) << help.out;
  const std::string added = help.out.substr(usage.out.size());
  for (const char* word : {" scan ", " pfcat ", " -p ", " -r ", " -t ", " -v ",
                           " -C ", " -k ", " --help ", " --version "}) {
    EXPECT_NE(added.find(word), std::string::npos) << word << " in\n" << added;
  }
}

TEST(HelpTest, VersionIsTheProjectVersion) {
  const RunResult version = RunVormix({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out, "vormix " + kVersion + "\n");
  // The build handed the project's version over whole, not empty.
  EXPECT_TRUE(
      std::regex_match(kVersion, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
      << kVersion;
}

// --help and --version are whole arguments where an option may stand;
// anywhere else the command line reads as it always has.
TEST(HelpTest, CountOnlyAsWholeArgumentsInPlaceOfAnOption) {
  ScratchDir dir;
  const std::string missing = dir.File("missing.tap");
  struct Case {
    std::vector<std::string> args;
    std::string out_begins;
    int status;
  };
  const Case cases[] = {
      {{"-a", "dumpraw", missing, "--version"}, "vormix " + kVersion + "\n", 0},
      {{"--help", "-a", "dumpraw", missing}, "Vormix: Reads", 0},
      {{"-a", "dumpraw", "--versions", missing}, "Cannot open " + missing, 2},
      {{"-a", "pflist", "-m", "--help", missing}, "Cannot open " + missing, 2},
      {{"-a", "--version", missing}, "Vormix: Reads", 1},
  };
  for (const Case& c : cases) {
    const RunResult run = RunVormix(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[2];
    EXPECT_EQ(run.out.compare(0, c.out_begins.size(), c.out_begins), 0)
        << run.out;
  }
}

struct TerminalRun {
  std::string
      out;  // standard output and standard error, as the terminal got them
  int status = -1;
};

// Runs vormix in cwd with a pseudo-terminal as its standard input, output
// and error. The terminal passes bytes through unchanged (no line-feed to
// carriage-return-line-feed), so that what is read is what vormix wrote.
TerminalRun RunOnTerminal(const std::vector<std::string>& args,
                          const std::string& cwd) {
  std::vector<std::string> command = VormixCommand(args);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  struct termios raw = {};
  cfmakeraw(&raw);
  int terminal = -1;
  TerminalRun run;
  const pid_t pid = forkpty(&terminal, nullptr, &raw, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  char chunk[4096];
  for (ssize_t n; (n = read(terminal, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;  // EIO: the last holder of the terminal has closed it
    run.out.append(chunk, static_cast<size_t>(n));
  }
  close(terminal);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// A record of ASCII Fancy characters that drive a terminal: an escape
// sequence, CSI (9B), delete and a carriage return; and a record whose
// display-code text holds code 74, a carriage return.
Bytes HostileTape() {
  TapeWriter tape;
  tape.Record(TwelveBitCharsToBytes({0x1b, '[', '2', 'J', 'x', 0x9b, 0x7f, 'y',
                                     '\r', 0, 0x08, '\t', 0x85, 0xe9, 0}))
      .Record(CodesToBytes({010, 074, 011, 074, 074, 01, 02, 03, 04, 05}));
  return tape.bytes();
}

TEST(TerminalTest, ControlBytesReachATerminalShownAndAPipeUnchanged) {
  ScratchDir dir;
  ASSERT_TRUE(TapeWriter().Raw(HostileTape()).WriteTo(dir.File("hostile.tap")));
  struct Case {
    std::vector<std::string> args;
    std::string raw_holds;    // bytes that the pipe gets as they are
    std::string shown_holds;  // and the terminal as "cat -v" shows them
  };
  const Case cases[] = {
      {{"-a", "dumpaf", "hostile.tap"},
       "\x1b[2Jx\x9b\x7fy\r\n\b\t\x85\xe9\n",
       "^[[2JxM-^[^?y^M\n^H\tM-^E\xe9\n"},
      {{"-a", "dumpraw", "hostile.tap"}, "H\rI\r\rABCDE", "H^MI^M^MABCDE"},
      {{"-a", "pflist", "no\x1b]0;such.tap"},
       "no\x1b]0;such.tap",
       "no^[]0;such.tap"},
  };
  for (const Case& c : cases) {
    RunOptions in_dir;
    in_dir.cwd = dir.path();
    const RunResult piped = RunVormix(c.args, in_dir);
    const TerminalRun shown = RunOnTerminal(c.args, dir.path());
    EXPECT_EQ(shown.status, piped.status) << c.args[1];
    EXPECT_NE(piped.out.find(c.raw_holds), std::string::npos) << piped.out;
    EXPECT_NE(shown.out.find(c.shown_holds), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out, ShownOnTerminal(piped.out + piped.err));
  }
}

// The first line of text that begins with prefix, or "<none>".
std::string FirstLineThatBegins(const std::string& text,
                                const std::string& prefix) {
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, prefix.size(), prefix) == 0) {
      return text.substr(at, text.find('\n', at) - at);
    }
    if (text.find('\n', at) == std::string::npos) break;
  }
  return "<none>";
}

// The version stands in the man page's title line, at the top of NEWS.md
// and in the first entry of the Debian change log.
TEST(VersionTest, TheDocumentsNameTheProjectVersion) {
  struct Case {
    const char* file;
    const char* line_begins;
    std::string line_holds;
  };
  const Case cases[] = {
      {"man/vormix.1", ".TH ", "\"vormix " + kVersion + "\""},
      {"NEWS.md", "## ", kVersion},
      {"packaging/changelog", "vormix ", "vormix (" + kVersion + ")"},
  };
  for (const Case& c : cases) {
    const std::string line =
        FirstLineThatBegins(ReadFile(kSourceDir + "/" + c.file), c.line_begins);
    EXPECT_NE(line.find(c.line_holds), std::string::npos)
        << c.file << ": " << line;
  }
}

}  // namespace
}  // namespace vormix
