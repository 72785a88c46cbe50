// End-to-end tests of VORMIX_VECTOR_PATH: every action that has a vector
// path gives the same standard output, standard error, exit status and
// restored files under each cap up to the widest paths the binary runs,
// and a value that names no paths, or wider ones, gets one warning and the
// processor's own choice.

#include <map>
#include <string>
#include <vector>

#include "base/vector_paths.h"
#include "gtest/gtest.h"
#include "tests/labelled_tape.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// Lines of every length up to 90, empty ones and runs of ":" (00) inside
// and at the ends, lower case for 6/12: line ends at every place of a
// word, in groups of words with and without them.
std::vector<std::string> TextLines() {
  const std::string kPattern =
      "PROGRAM Main(Input, Output); x := y + 10 * (z - 4); ::END:: ";
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) {
    std::string line;
    const int length = i % 5 == 0 ? 0 : (i * 37) % 91;
    for (int k = 0; k < length; ++k)
      line += kPattern[(i + k) % kPattern.size()];
    if (i % 7 == 0) line += "::";
    lines.push_back(line);
  }
  return lines;
}

// A dump tape of text in the six-bit sets, text in 8/12 and random words,
// in container.
TapeWriter VectorTape(Container container) {
  const std::vector<std::string> lines = TextLines();
  TapeWriter tape(container);
  tape.DumpLabels("VOL001", "86123")
      .PermanentFile("TEXT", "86100", TextLineWords(lines))
      .PermanentFile("TWELVE", "86100", TwelveBitLineWords(lines))
      .PermanentFile("RANDOM", "86100", RandomWords(3000, 7));
  return tape;
}

struct Outcome {
  RunResult run;
  std::map<std::string, std::string> files;  // restored, by name
};

// vormix with args (TAPE: tape) in a fresh directory, with
// VORMIX_VECTOR_PATH=cap unless cap is null.
Outcome RunCapped(const std::vector<std::string>& args, const std::string& tape,
                  const char* cap) {
  ScratchDir work;
  RunOptions options;
  options.cwd = work.path();
  if (cap != nullptr) options.environment = {{"VORMIX_VECTOR_PATH", cap}};
  std::vector<std::string> withPath;
  for (const std::string& arg : args)
    withPath.push_back(WithTapePath(arg, tape));
  Outcome outcome{RunVormix(withPath, options), {}};
  for (const std::string& name : ListDir(work.path())) {
    outcome.files[name] = ReadFile(work.File(name));
  }
  return outcome;
}

// The widest paths the binary runs, as its warning for avx512 names them:
// a wrapper (valgrind) may offer it fewer than the test's own processor.
VectorPaths BinaryPaths() {
  ScratchDir dir;
  const std::string empty = dir.File("empty");
  EXPECT_TRUE(TapeWriter().WriteTo(empty));
  const std::string err =
      RunCapped({"-a", "scan", "TAPE"}, empty, "avx512").run.err;
  const std::string kPrefix =
      "vormix: ignoring VORMIX_VECTOR_PATH=avx512: no path wider than ";
  const std::string kSuffix = " runs here\n";
  VectorPaths paths = VectorPaths::kAvx512;
  if (err.empty()) return paths;
  const bool framed =
      err.size() > kPrefix.size() + kSuffix.size() &&
      err.compare(0, kPrefix.size(), kPrefix) == 0 &&
      err.compare(err.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
  EXPECT_TRUE(framed) << err;
  if (!framed) return VectorPaths::kPortable;
  const std::string name =
      err.substr(kPrefix.size(), err.size() - kPrefix.size() - kSuffix.size());
  EXPECT_TRUE(VectorPathsNamed(name, &paths)) << err;
  return paths;
}

const VectorPaths kEveryPaths[] = {VectorPaths::kPortable, VectorPaths::kSsse3,
                                   VectorPaths::kAvx2, VectorPaths::kAvx512};

struct CapCase {
  const char* name;
  Container container;
  std::vector<std::string> args;  // TAPE: the tape path
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

std::string NameOf(const testing::TestParamInfo<CapCase>& info) {
  return info.param.name;
}

class VectorPathCapTest : public testing::TestWithParam<CapCase> {};

TEST_P(VectorPathCapTest, EveryCapGivesTheSameOutput) {
  const CapCase& c = GetParam();
  ScratchDir dir;
  const std::string tape = dir.File("tape");
  ASSERT_TRUE(VectorTape(c.container).WriteTo(tape));
  const VectorPaths widest = BinaryPaths();
  EXPECT_LE(widest, AvailableVectorPaths());
  const Outcome automatic = RunCapped(c.args, tape, nullptr);
  EXPECT_EQ(automatic.run.status, 0) << automatic.run.err;
  EXPECT_FALSE(automatic.run.out.empty());
  for (const VectorPaths paths : kEveryPaths) {
    if (paths > widest) break;
    SCOPED_TRACE(VectorPathsName(paths));
    const Outcome capped = RunCapped(c.args, tape, VectorPathsName(paths));
    EXPECT_EQ(capped.run.status, automatic.run.status);
    EXPECT_EQ(capped.run.err, automatic.run.err);
    EXPECT_TRUE(capped.run.out == automatic.run.out);
    EXPECT_TRUE(capped.files == automatic.files);
  }
}

std::vector<CapCase> CapCases() {
  const Container kTap = Container::kTap;
  const Container kP7b = Container::kP7b;
  return {
      {"dumpraw", kTap, {"-a", "dumpraw", "TAPE"}},
      {"dumpaf", kTap, {"-a", "dumpaf", "TAPE"}},
      {"pflist", kTap, {"-a", "pflist", "-v", "TAPE"}},
      {"pfload", kTap, {"-a", "pfload", "TAPE"}},
      {"pfload_display", kTap, {"-a", "pfload", "-t", "display", "TAPE"}},
      {"pfcat", kTap, {"-a", "pfcat", "TAPE"}},
      {"pfcat_display", kTap, {"-a", "pfcat", "-t", "display", "TAPE"}},
      {"pfcat_display63", kTap, {"-a", "pfcat", "-t", "display63", "TAPE"}},
      {"pfcat_6_12", kTap, {"-a", "pfcat", "-t", "6/12", "TAPE"}},
      {"pfcat_8_12", kTap, {"-a", "pfcat", "-t", "8/12", "TAPE"}},
      {"scan", kTap, {"-a", "scan", "TAPE"}},
      {"p7b_dumpaf", kP7b, {"-f", "p7b", "-a", "dumpaf", "TAPE"}},
      {"p7b_pfcat",
       kP7b,
       {"-f", "p7b", "-a", "pfcat", "-t", "display", "TAPE"}},
      {"p7b_scan", kP7b, {"-f", "p7b", "-a", "scan", "TAPE"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Actions, VectorPathCapTest,
                         testing::ValuesIn(CapCases()), NameOf);

// A value that names no paths, and one that names paths wider than the
// binary runs: one warning, and the output of the processor's own choice.
TEST(VectorPathWarningTest, UnknownOrTooWidePathsWarnOnceAndRunTheOwnChoice) {
  ScratchDir dir;
  const std::string tape = dir.File("tape");
  ASSERT_TRUE(VectorTape(Container::kTap).WriteTo(tape));
  const std::vector<std::string> args = {"-a", "pfcat", "-t", "display",
                                         "TAPE"};
  const Outcome automatic = RunCapped(args, tape, nullptr);
  const VectorPaths widest = BinaryPaths();
  struct Case {
    std::string value;
    std::string warning;
  };
  std::vector<Case> cases = {
      {"avx",
       "vormix: ignoring VORMIX_VECTOR_PATH=avx: it takes one of: "
       "portable, ssse3, avx2, avx512\n"},
      {"AVX2",
       "vormix: ignoring VORMIX_VECTOR_PATH=AVX2: it takes one of: "
       "portable, ssse3, avx2, avx512\n"},
  };
  for (const VectorPaths paths : kEveryPaths) {
    if (paths <= widest) continue;
    cases.push_back({VectorPathsName(paths),
                     std::string("vormix: ignoring VORMIX_VECTOR_PATH=") +
                         VectorPathsName(paths) + ": no path wider than " +
                         VectorPathsName(widest) + " runs here\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Outcome warned = RunCapped(args, tape, c.value.c_str());
    EXPECT_EQ(warned.run.status, automatic.run.status);
    EXPECT_EQ(warned.run.err, c.warning + automatic.run.err);
    EXPECT_TRUE(warned.run.out == automatic.run.out);
  }
}

}  // namespace
}  // namespace vormix
