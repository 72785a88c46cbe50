// End-to-end tests of the warnings on standard error. The command line's
// run a command that draws warnings beside the same command without their
// cause: the two must differ in standard error alone, by exactly the
// warnings, and standard output, exit status and restored files stay the
// same. The tape's (a mask that matches nothing, an image that is no dump
// tape) are checked against what the run must print.

#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/labelled_tape.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

const Words kWords = {1, 2, 3};

// Two files on a dump tape.
TapeWriter DumpTape() {
  return TapeWriter()
      .DumpLabels("VOL001", "86123")
      .PermanentFile("TABLES", "86100", kWords)
      .PermanentFile("PROGRAM", "86101", kWords);
}

// Records that are no dump tape's labels.
TapeWriter RawTape() {
  return TapeWriter().Record(Bytes(80, 0x41)).Record(Bytes(45, 0x42));
}

struct WarningCase {
  const char* name;
  TapeWriter tape;
  std::vector<std::string> args;      // TAPE: the tape path
  std::vector<std::string> baseline;  // the same without the causes
  std::string warnings;               // standard error that args add
  std::string messages = "";          // standard error of both (pfcat's)
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

std::string NameOf(const testing::TestParamInfo<WarningCase>& info) {
  return info.param.name;
}

struct Outcome {
  RunResult run;
  std::map<std::string, std::string> files;  // restored, by name
};

Outcome RunIn(const std::string& tape, const std::vector<std::string>& args,
              const std::string& work) {
  std::vector<std::string> withPath;
  for (const std::string& arg : args)
    withPath.push_back(WithTapePath(arg, tape));
  RunOptions options;
  options.cwd = work;
  Outcome outcome{RunVormix(withPath, options), {}};
  for (const std::string& name : ListDir(work)) {
    outcome.files[name] = ReadFile(work + "/" + name);
  }
  return outcome;
}

class WarningTest : public testing::TestWithParam<WarningCase> {};

TEST_P(WarningTest, GoesToStandardErrorAndChangesNothingElse) {
  const WarningCase& c = GetParam();
  ScratchDir dir;
  const std::string tape = dir.File("tape.tap");
  ASSERT_TRUE(c.tape.WriteTo(tape));
  ASSERT_TRUE(MakeDir(dir.File("warned")));
  ASSERT_TRUE(MakeDir(dir.File("plain")));
  const Outcome warned = RunIn(tape, c.args, dir.File("warned"));
  const Outcome plain = RunIn(tape, c.baseline, dir.File("plain"));
  EXPECT_EQ(plain.run.err, WithTapePath(c.messages, tape));
  EXPECT_EQ(warned.run.err, WithTapePath(c.warnings + c.messages, tape));
  EXPECT_EQ(warned.run.out, plain.run.out);
  EXPECT_EQ(warned.run.status, plain.run.status);
  EXPECT_EQ(warned.files, plain.files);
}

const std::string kNotADumpTape =
    "vormix: TAPE: record 1 is not a VOL1 label; this may not be a dump "
    "tape\n";
const std::string kCatMessages =
    "Loading from VRN VOL001, created 1986-05-03\n"
    "Copying TABLES\nEOI flag encountered.\n"
    "Copying PROGRAM\nEOI flag encountered.\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CommandLine, WarningTest,
    testing::Values(
        WarningCase{"UnknownOptionsInTheirOrder", DumpTape(),
            {"-a", "pfload", "--mask=T*", "TAPE", "-", "-V"},
            {"-a", "pfload", "TAPE"},
            "vormix: ignoring unknown option --mask=T*\n"
            "vormix: ignoring unknown option -\n"
            "vormix: ignoring unknown option -V\n"},
        WarningCase{"OptionsTheDumpDoesNotUse", DumpTape(),
            {"-a", "dumpraw", "-C", ".", "-t", "display", "-k", "-m", "X", "-v", "TAPE"},
            {"-a", "dumpraw", "TAPE"},
            "vormix: -C is not used by dumpraw\n"
            "vormix: -t is not used by dumpraw\n"
            "vormix: -k is not used by dumpraw\n"
            "vormix: -m is not used by dumpraw\n"
            "vormix: -v is not used by dumpraw\n"},
        WarningCase{"AnOptionGivenTwiceOnce", DumpTape(),
            {"-a", "pflist", "-s", "1", "-n", "2", "-s", "3", "TAPE"},
            {"-a", "pflist", "TAPE"},
            "vormix: -s is not used by pflist\n"
            "vormix: -n is not used by pflist\n"},
        WarningCase{"AnUnknownOptionGivenTwiceOnce", DumpTape(),
            {"-a", "pflist", "-x", "--mask=T*", "-x", "TAPE", "--mask=T*"},
            {"-a", "pflist", "TAPE"},
            "vormix: ignoring unknown option -x\n"
            "vormix: ignoring unknown option --mask=T*\n"},
        WarningCase{"OptionsScanDoesNotUse", DumpTape(),
            {"-a", "scan", "-m", "T*", "-t", "8/12", "TAPE"},
            {"-a", "scan", "TAPE"},
            "vormix: -m is not used by scan\n"
            "vormix: -t is not used by scan\n"},
        WarningCase{"OptionsPfcatDoesNotUse", DumpTape(),
            {"-a", "pfcat", "-k", "-C", ".", "-v", "TAPE"},
            {"-a", "pfcat", "TAPE"},
            "vormix: -k is not used by pfcat\n"
            "vormix: -C is not used by pfcat\n"
            "vormix: -v is not used by pfcat\n",
            kCatMessages},
        WarningCase{"OptionsThatEveryActionUses", DumpTape(),
            {"-a", "dumpaf", "-p", "-r", "TAPE"},
            {"-a", "dumpaf", "-p", "-r", "TAPE"},
            ""},
        WarningCase{"SeveralTapePaths", DumpTape(),
            {"first.tap", "-a", "pflist", "second.tap", "TAPE"},
            {"-a", "pflist", "TAPE"},
            "vormix: only the last tape path is read: TAPE\n"},
        WarningCase{"EveryKindInOrder", DumpTape(),
            {"-x", "-a", "pflist", "-k", "other.tap", "TAPE", "-y"},
            {"-a", "pflist", "TAPE"},
            "vormix: ignoring unknown option -x\n"
            "vormix: ignoring unknown option -y\n"
            "vormix: -k is not used by pflist\n"
            "vormix: only the last tape path is read: TAPE\n"}),
    NameOf);

// clang-format on

// A warning about the tape or what it holds: the whole of standard
// output, standard error and the exit status, TAPE for the tape path.
struct TapeCase {
  const char* name;
  TapeWriter tape;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status = 0;
};

void PrintTo(const TapeCase& c, std::ostream* os) { *os << c.name; }

std::string TapeCaseName(const testing::TestParamInfo<TapeCase>& info) {
  return info.param.name;
}

class TapeWarningTest : public testing::TestWithParam<TapeCase> {};

TEST_P(TapeWarningTest, GoesToStandardErrorAfterWhatItConcerns) {
  const TapeCase& c = GetParam();
  ScratchDir dir;
  const std::string tape = dir.File("tape.tap");
  ASSERT_TRUE(c.tape.WriteTo(tape));
  ASSERT_TRUE(MakeDir(dir.File("work")));
  const Outcome outcome = RunIn(tape, c.args, dir.File("work"));
  EXPECT_EQ(outcome.run.out, c.out);
  EXPECT_EQ(outcome.run.err, WithTapePath(c.err, tape));
  EXPECT_EQ(outcome.run.status, c.status);
}

// The heading of RawTape: the VRN is bytes 4 to 9 of record 1, the date
// bytes 42 to 46 of record 2, the last record read ("BBB", then bytes
// that record 1 left).
const std::string kRawHeading = "VRN AAAAAA, created 2098-00-00\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tapes, TapeWarningTest,
    testing::Values(
        TapeCase{"NoFileMatchesForPflist", DumpTape(),
            {"-a", "pflist", "-v", "-m", "PROG*X", "TAPE"}, kListHeading,
            "vormix: no permanent file matches PROG*X\n"},
        TapeCase{"NoFileMatchesForPfload", DumpTape(),
            {"-a", "pfload", "-m", "X*", "TAPE"}, kLoadHeading,
            "vormix: no permanent file matches X*\n"},
        TapeCase{"NoFileMatchesForPfcatAfterItsMessages", DumpTape(),
            {"-a", "pfcat", "-m", "X*", "TAPE"}, "",
            kLoadHeading + "vormix: no permanent file matches X*\n"},
        TapeCase{"AMaskThatMatches", DumpTape(),
            {"-a", "pflist", "-m", "T*", "TAPE"},
            kListHeading + "TABLES                                   1986-04-10\n",
            ""},
        TapeCase{"RawImageForPflist", RawTape(), {"-a", "pflist", "TAPE"},
            "Dump of " + kRawHeading, kNotADumpTape},
        TapeCase{"RawImageForPfload", RawTape(), {"-a", "pfload", "TAPE"},
            "Loading from " + kRawHeading, kNotADumpTape},
        TapeCase{"RawImageForPfcat", RawTape(), {"-a", "pfcat", "TAPE"}, "",
            kNotADumpTape + "Loading from " + kRawHeading},
        TapeCase{"RawImageForTheDumps", RawTape(), {"-a", "scan", "TAPE"},
            "File 1 at byte 0: records 1 to 2 (2), lengths 45 to 80\n"
            "Image: 141 bytes; records: 2, tape marks: 0, damaged: 0, marked "
            "bad: 0; odd lengths: 0 with a pad byte, 1 without\n", ""},
        TapeCase{"EmptyImage", TapeWriter(), {"-a", "pflist", "TAPE"}, "",
            kNotADumpTape},
        TapeCase{"TapeMarkFirst",
            TapeWriter().TapeMark().Record(Bytes(80, ' ')), {"-a", "pflist", "TAPE"},
            "Dump of VRN , created 1824-01--1776\n", kNotADumpTape},
        TapeCase{"VolumeLabelOf81Bytes",
            TapeWriter().Record([] {
              Bytes label(81, ' ');
              std::copy_n("VOL1VOL001", 10, label.begin());
              return label;
            }()), {"-a", "pflist", "TAPE"},
            "Dump of VRN VOL001, created 1824-01--1776\n", kNotADumpTape},
        // Reading stopped before the end of the tape, where a matching
        // file may stand: only the stop line says so.
        TapeCase{"NoMatchWarningAfterReadingStopped",
            DumpTape().Header(400).Raw(Bytes(10, 1)),
            {"-a", "pflist", "-m", "X*", "TAPE"}, kListHeading,
            "vormix: TAPE: reading stopped at byte 956, record 11: the image "
            "ends inside a record\n"},
        TapeCase{"EveryWarningOfTheTapeInOrder", RawTape(),
            {"-a", "pflist", "-m", "Z", "TAPE"}, "Dump of " + kRawHeading,
            kNotADumpTape + "vormix: no permanent file matches Z\n"}),
    TapeCaseName);
// clang-format on

}  // namespace
}  // namespace vormix
