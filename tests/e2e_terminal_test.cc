// End-to-end tests of what a terminal gets from vormix, run on a
// pseudo-terminal of the test's own.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tape/compression.h"
#include "tests/captured_output.h"
#include "tests/run_vormix.h"
#include "tools/compressor.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

struct TerminalRun {
  std::string
      out;  // standard output and standard error, as the terminal got them
  int status = -1;
};

// Starts vormix in cwd with a pseudo-terminal as its standard output and
// error, and as its standard input unless input (a descriptor) is given;
// *terminal is the terminal's other end. The terminal passes bytes through
// unchanged (no line-feed to carriage-return-line-feed), so that what is
// read is what vormix wrote. Returns the process, or -1.
pid_t StartOnTerminal(const std::vector<std::string>& args,
                      const std::string& cwd, int input, int* terminal) {
  std::vector<std::string> command = VormixCommand(args);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  struct termios raw = {};
  cfmakeraw(&raw);
  const pid_t pid = forkpty(terminal, nullptr, &raw, nullptr);
  if (pid == 0) {
    if (input >= 0 && dup2(input, 0) < 0) _exit(126);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// The exit status of pid; 128 + the signal's number when one ended it.
int AwaitExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs vormix in cwd on a pseudo-terminal (StartOnTerminal) to its end.
TerminalRun RunOnTerminal(const std::vector<std::string>& args,
                          const std::string& cwd) {
  int terminal = -1;
  TerminalRun run;
  const pid_t pid = StartOnTerminal(args, cwd, -1, &terminal);
  if (pid < 0) return run;
  char chunk[4096];
  for (ssize_t n; (n = read(terminal, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;  // EIO: the last holder of the terminal has closed it
    run.out.append(chunk, static_cast<size_t>(n));
  }
  close(terminal);
  run.status = AwaitExit(pid);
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

// A line feed inside a VRN or a label's name ends no line: a terminal shows
// it as ^J, a pipe gets it as it is.
TEST(TerminalTest, LineFeedsInsideNamesAreShown) {
  ScratchDir dir;
  ASSERT_TRUE(
      TapeWriter().DumpLabels("AB\nCDE", "86123").WriteTo(dir.File("vrn.tap")));
  struct Case {
    std::vector<std::string> args;
    std::string line;  // as the pipe gets it
  };
  const Case cases[] = {
      {{"-a", "pflist", "vrn.tap"},
       "Dump of VRN AB\nCDE, created 1986-05-03\n"},
      {{"-a", "scan", "vrn.tap"},
       "Label VOL1 at byte 0: volume AB\nCDE, owner"},
  };
  for (const Case& c : cases) {
    RunOptions in_dir;
    in_dir.cwd = dir.path();
    const RunResult piped = RunVormix(c.args, in_dir);
    const TerminalRun shown = RunOnTerminal(c.args, dir.path());
    std::string onTerminal = c.line;
    onTerminal.replace(onTerminal.find('\n'), 1, "^J");
    EXPECT_NE(piped.out.find(c.line), std::string::npos) << piped.out;
    EXPECT_NE(shown.out.find(onTerminal), std::string::npos) << shown.out;
  }
}

// Reads what the terminal holds into *text until it holds wanted; false
// when a minute passes first or the terminal closes.
bool ReadTerminalUntil(int terminal, const std::string& wanted,
                       std::string* text) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (text->find(wanted) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    struct pollfd ready = {terminal, POLLIN, 0};
    if (left.count() <= 0 ||
        poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      return false;
    }
    char chunk[4096];
    const ssize_t n = read(terminal, chunk, sizeof chunk);
    if (n <= 0) return false;
    text->append(chunk, static_cast<size_t>(n));
  }
  return true;
}

// On a terminal each line shows as soon as it is whole: pflist, reading
// its tape from a pipe, shows the heading and the first file's line while
// it waits for the rest of the tape.
TEST(TerminalTest, ShowsEachLineBeforeTheRunEnds) {
  // After the first file, records that are no catalog entry: the reader
  // looks one largest record ahead before it takes the entry.
  TapeWriter first;
  first.DumpLabels("VOL001", "86123")
      .PermanentFile("FIRST", "86100", RandomWords(3, 1))
      .WordRecord(Words(512, ControlWord(0, 0)))
      .WordRecord(Words(512, ControlWord(0, 0)));
  TapeWriter second;
  second.PermanentFile("SECOND", "86101", RandomWords(3, 2));
  const std::string firstLines =
      "Dump of VRN VOL001, created 1986-05-03\n"
      "FIRST                                    1986-04-10\n";
  int feed[2];
  ASSERT_EQ(pipe2(feed, O_CLOEXEC), 0);
  int terminal = -1;
  const pid_t pid =
      StartOnTerminal({"-a", "pflist", "/dev/stdin"}, ".", feed[0], &terminal);
  ASSERT_GE(pid, 0);
  close(feed[0]);
  const Bytes& bytes = first.bytes();
  EXPECT_EQ(write(feed[1], bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  std::string shown;
  EXPECT_TRUE(ReadTerminalUntil(terminal, firstLines, &shown))
      << "before the end of the tape the terminal shows:\n"
      << shown;
  const Bytes& rest = second.bytes();
  EXPECT_EQ(write(feed[1], rest.data(), rest.size()),
            static_cast<ssize_t>(rest.size()));
  close(feed[1]);
  EXPECT_TRUE(ReadTerminalUntil(
      terminal, "SECOND                                   1986-04-11\n",
      &shown))
      << shown;
  EXPECT_EQ(AwaitExit(pid), 0);
  close(terminal);
  EXPECT_EQ(shown, firstLines +
                       "SECOND                                   1986-04-11\n");
}

// A tape fed slowly through a FIFO: each record shows on the terminal as
// soon as it and the first byte after it (which shows that it ended) have
// come, with the writer still open, and the run then ends as a run on the
// whole tape as a file does. Compressed, what the bytes that have come
// decode to is read on the same terms. With -f auto, the container is
// chosen as soon as the bytes that have come settle it: every other
// container's trial has stopped at damage, looked at on as many bytes as
// the reader ever looks at, short of the chosen one's.
TEST(TerminalTest, ShowsEachRecordAsSoonAsItsBytesHaveCome) {
  TapeWriter plain;
  plain.Record(RandomBytes(15, 3)).Record(RandomBytes(30, 4)).TapeMark();
  TapeWriter tpc(Container::kTpc);
  for (unsigned i = 1; i <= 4; ++i) tpc.Record(RandomBytes(3000, i));
  // A build without zlib reads no gzip image: its cases are left out.
  const bool gzipRead = CanDecompress(Compression::kGzip);
  Bytes gzipped;
  Bytes tpcGzipped;
  if (gzipRead) {
    ASSERT_TRUE(Compress(Compression::kGzip, plain.bytes(), &gzipped));
    ASSERT_TRUE(Compress(Compression::kGzip, tpc.bytes(), &tpcGzipped));
  }
  TapeWriter dump;
  dump.DumpLabels("VOL001", "86123")
      .PermanentFile("FIRST", "86100", RandomWords(3, 1))
      .PermanentFile("SECOND", "86101", RandomWords(3, 2));
  struct Case {
    std::vector<std::string> args;  // before the tape's name
    const Bytes* tape;
    size_t first;  // the bytes fed before the lines are waited for
    std::string lines;
  };
  const std::string record1 = "Record 1 contains 15 8-bit bytes";
  const Case cases[] = {
      // Records 1 and 2: record 2 has no byte after it yet.
      {{"-a", "dumpraw"}, &plain.bytes(), 4 + 15 + 4 + 4 + 30 + 4, record1},
      // All but the gzip trailer.
      {{"-a", "dumpraw"}, &gzipped, gzipped.size() - 8, record1},
      {{"-a", "pflist"},
       &dump.bytes(),
       dump.bytes().size() - 1,
       "FIRST                                    1986-04-10\n"},
      // All but the end of record 4.
      {{"-a", "dumpraw", "-f", "auto"},
       &tpc.bytes(),
       tpc.bytes().size() - 2,
       "Record 3 contains 3000 8-bit bytes"},
      {{"-a", "scan", "-f", "auto"},
       &tpcGzipped,
       tpcGzipped.size() - 8,
       "Container: tpc\n"},
  };
  for (const Case& c : cases) {
    if ((c.tape == &gzipped || c.tape == &tpcGzipped) && !gzipRead) continue;
    std::vector<std::string> args = c.args;
    args.emplace_back("feed");
    SCOPED_TRACE(testing::Message()
                 << args[1] << " " << args.size() << ", " << c.tape->size()
                 << " bytes, " << c.first << " first");
    ScratchDir dir;
    ScratchDir asFile;
    ASSERT_TRUE(TapeWriter().Raw(*c.tape).WriteTo(asFile.File("feed")));
    RunOptions inDir;
    inDir.cwd = asFile.path();
    const RunResult whole = RunVormix(args, inDir);
    ASSERT_EQ(mkfifo(dir.File("feed").c_str(), 0600), 0);
    // Opened for reading too, so that the open does not wait for vormix's.
    const int feed = open(dir.File("feed").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    int terminal = -1;
    const pid_t pid = StartOnTerminal(args, dir.path(), -1, &terminal);
    ASSERT_GE(pid, 0);
    const uint8_t* bytes = c.tape->data();
    EXPECT_EQ(write(feed, bytes, c.first), static_cast<ssize_t>(c.first));
    std::string shown;
    EXPECT_TRUE(ReadTerminalUntil(terminal, c.lines, &shown))
        << "with the writer open the terminal shows:\n"
        << shown;
    const size_t rest = c.tape->size() - c.first;
    EXPECT_EQ(write(feed, bytes + c.first, rest), static_cast<ssize_t>(rest));
    close(feed);
    const std::string all = ShownOnTerminal(whole.out + whole.err);
    EXPECT_TRUE(ReadTerminalUntil(terminal, all, &shown)) << shown;
    EXPECT_EQ(AwaitExit(pid), whole.status);
    close(terminal);
    EXPECT_EQ(shown, all);
  }
}

}  // namespace
}  // namespace vormix
