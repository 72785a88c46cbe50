// End-to-end tests of interrupts and of the messages of a run that a
// signal ends: the built vormix reads its tape from a pipe that the test
// feeds, so that a signal can reach it while it restores a large file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/labelled_tape.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

const std::string kHeading = "Loading from VRN VOL001, created 1986-05-03\n";
const Words kSmallA = RandomWords(3, 1);
const Words kSmallB = RandomWords(700, 2);
constexpr uint32_t kBlock = 500;  // words a block
constexpr size_t kBigBlocks = 400;

// The large file's words, and the first count of them.
Words BigWords(size_t count = kBigBlocks * kBlock) {
  Words words = RandomWords(kBigBlocks * kBlock, 5);
  words.resize(count);
  return words;
}

// A restored file: each word as 8 bytes, least significant byte first.
std::string FileOf(const Words& words) {
  std::string bytes;
  for (Word60 w : words) {
    for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<char>(w >> 8 * b));
  }
  return bytes;
}

// Files A and B, then the catalog entry of BIG and the first half of its
// blocks: what the test feeds before the signal.
Bytes TapeUpToHalfOfBig() {
  TapeWriter tape;
  tape.DumpLabels("VOL001", "86123")
      .PermanentFile("A", "86100", kSmallA)
      .PermanentFile("B", "86100", kSmallB)
      .WordRecord(CatalogEntry("BIG", "86100"));
  const Words big = BigWords();
  for (size_t block = 0; block < kBigBlocks / 2; ++block) {
    Words record = {ControlWord(0, kBlock)};
    record.insert(record.end(), big.begin() + block * kBlock,
                  big.begin() + (block + 1) * kBlock);
    tape.WordRecord(record);
  }
  return tape.bytes();
}

// vormix with args in cwd, its standard input a pipe that the test writes,
// its standard output and standard error files.
class FedRun {
 public:
  FedRun(const std::vector<std::string>& args, const std::string& cwd,
         const std::string& outPath, const std::string& errPath) {
    std::vector<std::string> command = VormixCommand(args);
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    int ends[2];
    if (pipe(ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
      dup2(ends[0], 0);
      dup2(out, 1);
      dup2(err, 2);
      close(ends[1]);
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        std::signal(signal, SIG_DFL);
      }
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(ends[0]);
    input_ = ends[1];
  }
  ~FedRun() {
    CloseInput();
    if (pid_ > 0) Wait();
  }
  FedRun(const FedRun&) = delete;
  FedRun& operator=(const FedRun&) = delete;

  bool started() const { return pid_ > 0 && input_ >= 0; }

  // Writes bytes to the standard input; false when vormix stopped reading.
  bool Feed(const Bytes& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  void Signal(int signal) const { kill(pid_, signal); }

  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // The exit status; 128 + the signal's number when one ended it.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Waits until path exists: the run has got that far. False after a minute.
bool AwaitFile(const std::string& path) {
  for (int tries = 0; tries < 6000; ++tries) {
    if (Exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits until the file at path holds text. False after a minute.
bool AwaitText(const std::string& path, const std::string& text) {
  for (int tries = 0; tries < 6000; ++tries) {
    if (ReadFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// N in the line "*** Interrupted: NAME is incomplete (N words written)\n"
// that text ends with; -1 when it does not end so.
long long WordsInterrupted(const std::string& text, const std::string& name) {
  const std::string lead = "*** Interrupted: " + name + " is incomplete (";
  const std::string tail = " words written)\n";
  const size_t at = text.rfind(lead);
  if (at == std::string::npos || text.size() < tail.size() ||
      text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
    return -1;
  }
  const std::string count = text.substr(
      at + lead.size(), text.size() - tail.size() - at - lead.size());
  return count.empty() ||
                 count.find_first_not_of("0123456789") != std::string::npos
             ? -1
             : std::stoll(count);
}

struct InterruptCase {
  const char* action;
  int signal;
};

class InterruptTest : public testing::TestWithParam<InterruptCase> {};

// The signal comes while BIG is being restored: the run stops after the
// record it is copying, says how much of BIG it wrote, keeps A and B
// whole, restores nothing after BIG, and ends with 128 + the signal.
TEST_P(InterruptTest, StopsTheRestoreAfterTheWriteInProgress) {
  const InterruptCase& c = GetParam();
  const bool cat = std::string(c.action) == "pfcat";
  std::signal(SIGPIPE, SIG_IGN);
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("work").c_str(), 0755), 0);
  FedRun run({"-a", c.action, "/dev/stdin"}, dir.File("work"), dir.File("out"),
             dir.File("err"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.Feed(TapeUpToHalfOfBig()));
  // pfload has created BIG; pfcat has announced it.
  if (cat) {
    ASSERT_TRUE(AwaitText(dir.File("err"), "Copying BIG\n"));
  } else {
    ASSERT_TRUE(AwaitFile(dir.File("work/BIG")));
  }
  run.Signal(c.signal);
  run.CloseInput();
  EXPECT_EQ(run.Wait(), 128 + c.signal);

  const std::string messages = ReadFile(dir.File(cat ? "err" : "out"));
  const std::string expected =
      kHeading + "Copying A\n" + kEoi + "Copying B\n" + kEoi + "Copying BIG\n";
  ASSERT_EQ(messages.compare(0, expected.size(), expected), 0) << messages;
  const long long words = WordsInterrupted(messages, "BIG");
  ASSERT_GE(words, 0) << messages;
  ASSERT_LE(words, static_cast<long long>(kBigBlocks / 2 * kBlock));
  const std::string big = FileOf(BigWords(static_cast<size_t>(words)));
  if (cat) {
    EXPECT_TRUE(ReadFile(dir.File("out")) ==
                FileOf(kSmallA) + FileOf(kSmallB) + big);
    EXPECT_EQ(ListDir(dir.File("work")), std::vector<std::string>{});
  } else {
    EXPECT_EQ(ListDir(dir.File("work")),
              (std::vector<std::string>{"A", "B", "BIG"}));
    EXPECT_TRUE(ReadFile(dir.File("work/A")) == FileOf(kSmallA));
    EXPECT_TRUE(ReadFile(dir.File("work/B")) == FileOf(kSmallB));
    EXPECT_TRUE(ReadFile(dir.File("work/BIG")) == big)
        << ReadFile(dir.File("work/BIG")).size() << " bytes for " << words
        << " words";
  }
}

std::string InterruptName(const testing::TestParamInfo<InterruptCase>& info) {
  return std::string(info.param.action) + "_" +
         std::to_string(info.param.signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest,
                         testing::Values(InterruptCase{"pfload", SIGINT},
                                         InterruptCase{"pfload", SIGTERM},
                                         InterruptCase{"pfload", SIGHUP},
                                         InterruptCase{"pfcat", SIGINT},
                                         InterruptCase{"pfcat", SIGTERM}),
                         InterruptName);

// With --json the file that the interrupt left incomplete says so, with
// the words written, and the end object gives the run's exit status.
TEST(InterruptTest, JsonSaysWhichFileIsIncomplete) {
  std::signal(SIGPIPE, SIG_IGN);
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("work").c_str(), 0755), 0);
  FedRun run({"-a", "pfload", "--json", "/dev/stdin"}, dir.File("work"),
             dir.File("out"), dir.File("err"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.Feed(TapeUpToHalfOfBig()));
  ASSERT_TRUE(AwaitFile(dir.File("work/BIG")));
  run.Signal(SIGTERM);
  run.CloseInput();
  EXPECT_EQ(run.Wait(), 128 + SIGTERM);

  std::vector<nlohmann::json> objects;
  const std::string out = ReadFile(dir.File("out"));
  for (size_t start = 0; start < out.size();) {
    const size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << out;
    objects.push_back(nlohmann::json::parse(out.substr(start, end - start)));
    start = end + 1;
  }
  ASSERT_EQ(objects.size(), 5u) << out;
  const char* const kNames[] = {"A", "B", "BIG"};
  for (int i = 0; i < 3; ++i) {
    const nlohmann::json& file = objects[static_cast<size_t>(i) + 1];
    EXPECT_EQ(file["type"], "file");
    EXPECT_EQ(file["name"], kNames[i]);
    EXPECT_EQ(file["interrupted"], i == 2) << file;
    EXPECT_EQ(file["eoi"], i != 2) << file;
    EXPECT_EQ(file["written"], true) << file;
    const std::string restored = ReadFile(dir.File("work/") + kNames[i]);
    EXPECT_EQ(file["bytes"], restored.size()) << file;
    EXPECT_EQ(file["words"], restored.size() / 8) << file;
  }
  EXPECT_EQ(objects[4]["type"], "end");
  EXPECT_EQ(objects[4]["files"], 3);
  EXPECT_EQ(objects[4]["status"], 128 + SIGTERM);
  EXPECT_EQ(ReadFile(dir.File("err")), "");
}

// The other actions end at once, as a filter does: the signal ends the
// run, which does not wait for the rest of its input.
TEST(InterruptTest, EndsTheOtherActionsAtOnce) {
  std::signal(SIGPIPE, SIG_IGN);
  for (const char* action : {"dumpraw", "dumpaf", "pflist", "scan"}) {
    ScratchDir dir;
    FedRun run({"-a", action, "/dev/stdin"}, dir.path(), dir.File("out"),
               dir.File("err"));
    ASSERT_TRUE(run.started());
    run.Feed(TapeUpToHalfOfBig());
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(), 128 + SIGINT) << action;
  }
}

// Quoted for the shell.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// pfcat under "| head -c 10": head goes after 10 bytes and the next write
// of the data ends pfcat by SIGPIPE, but every message it wrote before is
// on standard error.
TEST(PipeTest, PfcatsMessagesSurviveTheEndOfItsReader) {
  // The shell, and so vormix, must start with SIGPIPE's default action,
  // which a shell cannot restore once it starts with the signal ignored.
  std::signal(SIGPIPE, SIG_DFL);
  ScratchDir dir;
  TapeWriter tape;
  tape.DumpLabels("VOL001", "86123")
      .PermanentFile("BIG", "86100", BigWords(), kBlock)
      .PermanentFile("NEXT", "86100", kSmallA);
  ASSERT_TRUE(tape.WriteTo(dir.File("tape.tap")));
  std::string command;
  for (const std::string& word :
       VormixCommand({"-a", "pfcat", dir.File("tape.tap")})) {
    command += Quoted(word) + " ";
  }
  command += "2>" + Quoted(dir.File("err")) + " | head -c 10 >" +
             Quoted(dir.File("out"));
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(ReadFile(dir.File("out")).size(), 10u);
  EXPECT_EQ(ReadFile(dir.File("err")), kHeading + "Copying BIG\n");
}

}  // namespace
}  // namespace vormix
