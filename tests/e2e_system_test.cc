// End-to-end tests of what the system the program runs on changes: text
// lines end in CR LF on Windows and pfcat's data stays binary; Windows'
// file-name rules; and what holds on every system: paths in any script,
// masks that reach the program as typed, images past 4 GiB; and an image
// whose read fails, where the system has one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/system.h"
#include "platform/test_support.h"
#include "tests/captured_output.h"
#include "tests/labelled_tape.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// text as the system's text streams carry it.
std::string AsTextStream(const std::string& text) {
  return kCrLfLineEnds ? WithCrLf(text) : text;
}

std::string FileOf(const Words& words) {
  std::string bytes;
  for (Word60 w : words) {
    for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<char>(w >> 8 * b));
  }
  return bytes;
}

class SystemTest : public testing::Test {
 protected:
  SystemTest() : work_(dir_.File("work")) { MakeDir(work_); }

  RunResult Run(const TapeWriter& tape, const std::vector<std::string>& args) {
    EXPECT_TRUE(tape.WriteTo(dir_.File("tape.tap")));
    std::vector<std::string> all = args;
    all.push_back(dir_.File("tape.tap"));
    RunOptions options;
    options.cwd = work_;
    return RunVormix(all, options);
  }

  ScratchDir dir_;
  std::string work_;
};

// Standard output and standard error end every line as the system's text
// streams do; a carriage return alone (code 74) passes as it is.
TEST_F(SystemTest, TextLinesEndAsTheSystemEndsThem) {
  const RunResult listed =
      Run(Labelled().PermanentFile("HELLO", "86120", RandomWords(3, 1)),
          {"-a", "pflist", "-m", "NOSUCH"});
  EXPECT_EQ(listed.out, kListHeading);
  EXPECT_EQ(listed.raw_out, AsTextStream(kListHeading));
  EXPECT_EQ(listed.raw_err, AsTextStream(listed.err));
  EXPECT_NE(listed.err.find("NOSUCH"), std::string::npos) << listed.err;
  EXPECT_EQ(listed.err.back(), '\n');

  const RunResult dumped =
      Run(TapeWriter().Record(CodesToBytes({010, 074, 011, 074, 074, 01})),
          {"-a", "dumpraw"});
  EXPECT_NE(dumped.raw_out.find("H\rI\r\rA"), std::string::npos)
      << dumped.raw_out;
  EXPECT_EQ(dumped.raw_out, AsTextStream(dumped.out));
  EXPECT_EQ(kCrLfLineEnds, kOnWindows);
}

// pfcat's standard output is the files' data, byte for byte, line feeds
// and carriage returns among them; its messages on standard error are
// text.
TEST_F(SystemTest, PfcatDataIsBinaryAndItsMessagesText) {
  // Words whose bytes hold 0A and 0D, alone and as CR LF.
  const Words data = {0x0A0D0A0D0A, 0x0D0A, 0x0A};
  const RunResult run =
      Run(Labelled().PermanentFile("DATA", "86120", data), {"-a", "pfcat"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.raw_out == FileOf(data)) << "the data changed";
  EXPECT_EQ(run.err, kLoadHeading + "Copying DATA\n" + kEoi);
  EXPECT_EQ(run.raw_err, AsTextStream(run.err));
}

// Windows refuses some names: each is restored under a name it takes,
// announced, and the duplicate rule works on the names as restored; on
// other systems every name is restored as it is.
TEST_F(SystemTest, NamesWindowsRefusesAreRenamedThereAlone) {
  struct Name {
    std::string on_tape;
    std::string renamed;   // on Windows
    std::string restored;  // on Windows, after the duplicate rule
  };
  std::vector<Name> names = {
      {"A<B", "A_B", "A_B"},      {"A>B", "A_B", "A_B.1"},
      {"A\"B", "A_B", "A_B.2"},   {"A\\B", "A_B", "A_B.3"},
      {"A?B", "A_B", "A_B.4"},    {"A*B", "A_B", "A_B.5"},
      {"END.", "END._", "END._"}, {"AUX.X", "AUX_.X", "AUX_.X"},
      {"CON", "CON_", "CON_"},    {"PRN", "PRN_", "PRN_"},
      {"NUL", "NUL_", "NUL_"},    {"AUX", "AUX_", "AUX_"},
  };
  for (const char* stem : {"COM", "LPT"}) {
    for (char n = '1'; n <= '9'; ++n) {
      const std::string device = std::string(stem) + n;
      names.push_back({device, device + "_", device + "_"});
    }
  }
  TapeWriter tape = Labelled();
  for (const Name& name : names) {
    tape.PermanentFile(name.on_tape, "86120", RandomWords(1, 5));
  }
  const RunResult run = Run(tape, {"-a", "pfload"});
  std::string expected = kLoadHeading;
  std::vector<std::string> restored;
  for (const Name& name : names) {
    expected += "Copying " + name.on_tape + "\n";
    if (kOnWindows) {
      expected += "*** Renamed: " + name.on_tape + " restored as " +
                  name.renamed + "\n";
      if (name.restored != name.renamed) {
        expected += "*** Duplicate name: restored as " + name.restored + "\n";
      }
    }
    restored.push_back(kOnWindows ? name.restored : name.on_tape);
    expected += kEoi;
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  std::sort(restored.begin(), restored.end());
  EXPECT_EQ(ListDir(work_), restored);
}

// A tape path and a -C directory outside ASCII reach the files they name,
// and the messages name them as typed.
TEST_F(SystemTest, PathsOutsideAsciiWork) {
  const std::string tape = dir_.File(u8"b\u00e4nd \u03a9\u20ac.tap");
  const std::string into = dir_.File(u8"\u00f6rt \u2192 \u65e5\u672c");
  ASSERT_TRUE(MakeDir(into));
  const Words data = RandomWords(4, 9);
  ASSERT_TRUE(Labelled().PermanentFile("HELLO", "86120", data).WriteTo(tape));
  const RunResult run = RunVormix({"-a", "pfload", "-C", into, tape});
  EXPECT_EQ(run.out, kLoadHeading + "Copying HELLO\n" + kEoi);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ListDir(into), std::vector<std::string>{"HELLO"});
  EXPECT_EQ(ReadFile(into + "/HELLO"), FileOf(data));
  const std::string missing = dir_.File(u8"\u00e9t\u00e9.tap");
  const RunResult refused = RunVormix({"-a", "pflist", missing});
  EXPECT_EQ(refused.out, "Cannot open " + missing + ": error 2\n");
}

// A mask reaches the program as typed: "*" and "?" are the mask's own,
// never matched against the files of the working directory, which here
// hold names that would match them.
TEST_F(SystemTest, MaskReachesTheProgramAsTyped) {
  for (const char* name : {"HELLO", "HXY", "HELP"}) {
    std::FILE* file = std::fopen((work_ + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  const TapeWriter tape = Labelled()
                              .PermanentFile("HALLO", "86120", {1})
                              .PermanentFile("HELLO", "86120", {2})
                              .PermanentFile("OTHER", "86120", {3});
  const std::string hallo = "HALLO" + std::string(35, ' ') + " 1986-04-30\n";
  const std::string hello = "HELLO" + std::string(35, ' ') + " 1986-04-30\n";
  const std::string other = "OTHER" + std::string(35, ' ') + " 1986-04-30\n";
  struct Case {
    const char* mask;
    std::string listed;
  };
  const Case cases[] = {
      {"H*", hallo + hello},
      {"H?LLO", hallo + hello},
      {"*", hallo + hello + other},
      {"?????", hallo + hello + other},
  };
  for (const Case& c : cases) {
    const RunResult run = Run(tape, {"-a", "pflist", "-m", c.mask});
    EXPECT_EQ(run.out, kListHeading + c.listed) << c.mask;
    EXPECT_EQ(run.err, "") << c.mask;
  }
}

// An image of more than 4 GiB is read to its end, and its offsets past
// 4 GiB are right: private records of 256 MiB (-p), sparse on disk, then a
// tape mark.
TEST_F(SystemTest, ImagePast4GiBIsReadToItsEnd) {
  constexpr uint32_t kPrivate = 0x10000000u | 0x0FFFFFF0u;
  constexpr int kRecords = 21;
  const std::string path = dir_.File("big.tap");
  {
    std::ofstream image(path, std::ios::binary);
    const auto word = [&](uint32_t w) {
      const char bytes[4] = {static_cast<char>(w), static_cast<char>(w >> 8),
                             static_cast<char>(w >> 16),
                             static_cast<char>(w >> 24)};
      image.write(bytes, 4);
    };
    word(8);
    image.write("ABCDEFGH", 8);
    word(8);
    for (int i = 0; i < kRecords; ++i) {
      word(kPrivate);
      image.seekp(0x0FFFFFF0, std::ios::cur);  // a hole: nothing written
      word(kPrivate);
    }
    word(0);
    ASSERT_TRUE(image.good());
  }
  const int64_t size = 16 + int64_t{kRecords} * (0x0FFFFFF0 + 8) + 4;
  ASSERT_GT(size, int64_t{5} << 30);
  const RunResult run = RunVormix({"-p", "-a", "scan", path});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Tape mark at byte " + std::to_string(size - 4) +
                         ": record 2\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Image: " + std::to_string(size) + " bytes;"),
            std::string::npos)
      << run.out;
}

// A disk that fails under the reader: the image opens and its first read
// fails. Every action tells where reading stopped and why, and ends with
// status 2, as for an image that cannot be opened, whatever else failed.
TEST(FailedReadTest, EndsEveryActionWithStatus2) {
  std::string path;
  const int error = FileWhoseReadFails(&path);
  if (error == 0) GTEST_SKIP() << "no file here fails its read";
  const std::string stop =
      "byte 0, record 1: cannot read the image: error " + std::to_string(error);
  const std::string stopLine =
      "vormix: " + path + ": reading stopped at " + stop + "\n";
  const std::string notDumpTape =
      "vormix: " + path +
      ": record 1 is not a VOL1 label; this may not be a dump tape\n";
  struct Case {
    std::vector<std::string> args;
    std::string stdout_path;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"-a", "dumpraw"}, "", "", stopLine},
      {{"-a", "dumpaf", "-r"}, "", "", stopLine},
      {{"-a", "scan"},
       "",
       "Image: 0 bytes; records: 0, tape marks: 0, damaged: 0, marked bad: 0; "
       "odd lengths: 0 with a pad byte, 0 without\n",
       stopLine},
      {{"-a", "scan", "--json"},
       "",
       "{\"type\":\"end\",\"container\":\"tap\",\"bytes\":0,"
       "\"compression\":null,\"records\":0,\"tape_marks\":0,\"damaged\":0,"
       "\"marked_bad\":0,\"padded\":0,\"unpadded\":0,\"stopped_early\":true,"
       "\"stop\":\"" +
           stop + "\",\"status\":2}\n",
       ""},
      {{"-a", "pflist", "-v"}, "", "", notDumpTape + stopLine},
      {{"-a", "pfload", "--json"},
       "",
       "{\"type\":\"end\",\"files\":0,\"incomplete\":0,"
       "\"stopped_early\":true,\"stop\":\"" +
           stop + "\",\"status\":2}\n",
       notDumpTape},
      {{"-a", "pfcat"}, "", "", notDumpTape + stopLine},
      // The failed write to standard output gives way to the failed read.
      {{"-a", "scan"},
       "/dev/full",
       "",
       stopLine + "vormix: cannot write standard output: error 28\n"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(path);
    RunOptions options;
    options.cwd = dir.path();
    options.stdout_path = c.stdout_path;
    const RunResult run = RunVormix(args, options);
    const std::string name = args[1] + (args.size() > 3 ? " " + args[2] : "");
    EXPECT_EQ(run.out, c.out) << name;
    EXPECT_EQ(run.err, c.err) << name;
    EXPECT_EQ(run.status, 2) << name;
  }
  EXPECT_TRUE(ListDir(dir.path()).empty());
}

}  // namespace
}  // namespace vormix
