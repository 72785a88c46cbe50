// End-to-end tests of the command line, the record loop and the two record
// dumps: the built vormix runs on tape images written here.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// The Usage cases compare standard output with this text character for character, so a change of
// the program's usage text has to be made here too. The expected text passes through Substitute,
// which leaves this one alone: it has neither TAPE nor DIR in capitals.
const char kUsage[] =
    "Vormix: Reads .tap format file and dumps it in 60-bit chunks.\n"
    "Usage: Vormix -a action [-s nrecs_to_skip] [-n nrecs_to_dump] \n"
    "   [-m mask] tapfile\n"
    "where action is:\n"
    "  dumpraw  to display an uninterpreted dump of the .tap file.\n"
    "  dumpaf   to display the tape as ASCII Fancy.\n"
    "  pfload   to restore to PC disk the PFs matching pfmask,\n"
    "           treating the tape as an OZR PFDUMP tape.  Files are\n"
    "           restored to the current directory.  Spaces\n"
    "           are replaced with _.\n"
    "  pflist   to list the contents of the tape to stdout,\n"
    "           treating the tape as an OZR PFDUMP tape.\n"
    "mask   is a DOS-style filename wildcard.\n";

// Record n of the test tapes: one byte whose character is code n, the
// letter A for 1, B for 2 and so on.
Bytes Letter(int n) { return {static_cast<uint8_t>(n << 2)}; }

// What dumpraw shows for records first to last made by Letter.
std::string Dumped(int first, int last) {
  // The record number is printed in decimal and the code in octal, so record 10 reads "Record 10"
  // and then "12  J". One byte holds one whole six-bit code with two bits over, hence 0 60-bit
  // words. A range with first above last gives the empty string.
  std::string text;
  for (int n = first; n <= last; ++n) {
    // The longest text asked for here, that of record 10, takes 58 characters and the closing
    // null. snprintf cuts a longer one short without any error.
    char line[80];
    std::snprintf(line, sizeof line,
                  "Record %d contains 1 8-bit bytes (0 60-bit words):\n"
                  "%02o  %c\n\n",
                  n, n, 'A' + n - 1);
    text += line;
  }
  return text;
}
std::string Dumped(int n) { return Dumped(n, n); }

// A tape mark is reported as an empty record and uses up a number: with marks at 2 and 5, the data
// after the second mark starts at record 6.
std::string Empty(int n) {
  return "Record " + std::to_string(n) + " is empty\n";
}

// count entries made by Letter, with tape marks in place of the records
// numbered in marks, and a trailer of all ones after record damaged.
Bytes Tape(int count, const std::set<int>& marks = {}, int damaged = 0) {
  // Numbers start at 1 and count tape marks too, so the default damaged = 0 matches no entry. A
  // one-byte record takes 9 bytes in the image (header 4, data 1, trailer 4), which gives the
  // offsets in the messages: record 6 behind five records starts at 5 * 9 = 45.
  TapeWriter tape;
  for (int n = 1; n <= count; ++n) {
    // The mark is tested first: a number that is both in marks and equal to damaged becomes a tape
    // mark.
    if (marks.count(n) != 0) {
      tape.TapeMark();
    } else if (n == damaged) {
      // The header says 1 while the trailer is all ones, which the program prints as a signed
      // number, -1.
      tape.RecordWithTrailer(Letter(n), 0xFFFFFFFFu);
    } else {
      tape.Record(Letter(n));
    }
  }
  return tape.bytes();
}

// a is taken by value, so the caller's bytes stay as they are.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 64 bits: ten six-bit codes, 10 05 14 14 17 55 33 34 35 00 in octal, and four bits over that the
// dump leaves out. The first code is the top six bits of 0x20, 001000 or octal 10, the letter H;
// the last, 00, is shown as a blank.
const Bytes kHelloRecord = {0x20, 0x53, 0x0C, 0x3E, 0xD6, 0xDC, 0x74, 0x00};
// 120 bits: two 60-bit words of five 12-bit characters each. In hex the first is 048 069 021 000
// 000, "Hi!" and two zeros, and the second 04F 04B and three zeros, "OK". The zeros that fill up a
// word end the line, so dumpaf gives two lines.
const Bytes kHiOkRecord = {0x04, 0x80, 0x69, 0x02, 0x10, 0x00, 0x00, 0x00,
                           0x4F, 0x04, 0xB0, 0x00, 0x00, 0x00, 0x00};

// In args and in the expected output, DIR stands for a scratch directory
// and TAPE for the image written in it.
struct RunCase {
  const char* name;
  std::vector<std::string> args;
  // Written to tape.tap in every case, even where args name another path. An empty image is a
  // valid tape: the EmptyImage cases expect no output and status 0.
  Bytes image;
  // Standard output whole. It carries the "Cannot open" and trailer mismatch lines as well as the
  // dumps, so their place among the records is checked too. It may hold a null character, as the
  // 28-byte expectation below does, which is why that one is built with a length.
  std::string out;
  std::string err;  // standard error whole
  // 0 for a run that opened the tape, even when reading stopped at damage; 1 for a command line
  // answered with the usage text; 2 for a tape that cannot be opened.
  int status;
};

// gtest finds this overload by argument-dependent lookup and prints the name in place of the
// struct's raw bytes. The suites here pass no name generator, so the tests are only numbered and
// this name tells them apart.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// Each search starts again at the front of the text, so dir and the file name must contain neither
// word: a replacement holding the word it replaces would be found over and over and the loop would
// not end. The lower-case tape.tap keeps to this.
std::string Substitute(std::string text, const std::string& dir) {
  for (const std::string& from : {std::string("TAPE"), std::string("DIR")}) {
    const std::string to = from == "TAPE" ? dir + "/tape.tap" : dir;
    for (size_t at; (at = text.find(from)) != std::string::npos;) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

class VormixRunTest : public testing::TestWithParam<RunCase> {};

TEST_P(VormixRunTest, PrintsExactlyTheExpectedOutput) {
  const RunCase& c = GetParam();
  ScratchDir dir;
  // Raw is used because the images already hold their framing, broken framing included. ASSERT
  // ends the case if the file cannot be written; the run would otherwise be judged on a missing
  // tape.
  ASSERT_TRUE(TapeWriter().Raw(c.image).WriteTo(dir.File("tape.tap")));
  std::vector<std::string> args;
  for (const std::string& arg : c.args)
    args.push_back(Substitute(arg, dir.path()));
  const RunResult run = RunVormix(args);
  // The expectation goes through the same substitution as the arguments, because the messages
  // repeat the path as it was given. EXPECT lets a failing case report output, errors and status
  // together.
  EXPECT_EQ(run.out, Substitute(c.out, dir.path()));
  EXPECT_EQ(run.err, Substitute(c.err, dir.path()));
  EXPECT_EQ(run.status, c.status);
}

// With any of these the command line is incomplete; the image, which would
// dump, is not opened.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Usage, VormixRunTest,
    testing::Values(
        RunCase{"NoArguments", {}, Tape(3), kUsage, "", 1},
        RunCase{"NoTapePath", {"-a", "dumpraw"}, Tape(3), kUsage, "", 1},
        RunCase{"NoAction", {"TAPE"}, Tape(3), kUsage, "", 1},
        RunCase{"ActionInCapitals", {"-a", "DUMPRAW", "TAPE"}, Tape(3), kUsage, "", 1},
        RunCase{"UnknownAction", {"TAPE", "-a", "dump"}, Tape(3), kUsage, "", 1},
        RunCase{"ActionWordIsAnOption", {"-a", "-s", "TAPE"}, Tape(3), kUsage, "", 1},
        RunCase{"ActionWithoutValue", {"-a", "dumpraw", "TAPE", "-a"}, Tape(3),
                kUsage, "", 1},
        RunCase{"SkipWithoutValue", {"-a", "dumpraw", "TAPE", "-s"}, Tape(3),
                kUsage, "", 1},
        RunCase{"CountWithoutValue", {"-a", "dumpaf", "TAPE", "-n"}, Tape(3),
                kUsage, "", 1},
        RunCase{"DirectoryWithoutValue", {"-a", "pfload", "TAPE", "-C"}, Tape(3),
                kUsage, "", 1},
        RunCase{"UsageEvenForAMissingImage", {"DIR/missing.tap"}, {}, kUsage, "", 1}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CannotOpen, VormixRunTest,
    testing::Values(
        RunCase{"MissingFile", {"-a", "dumpraw", "DIR/missing.tap"}, {},
                "Cannot open DIR/missing.tap: error 2\n", "", 2},
        RunCase{"MissingDirectory", {"DIR/no/x.tap", "-a", "pflist"}, {},
                "Cannot open DIR/no/x.tap: error 2\n", "", 2},
        RunCase{"Directory", {"-a", "dumpaf", "DIR"}, {},
                "Cannot open DIR: error 21\n", "", 2},
        RunCase{"EmptyPath", {"", "-a", "dumpraw"}, {}, "Cannot open : error 2\n", "", 2},
        RunCase{"LastPathWins", {"TAPE", "DIR/missing.tap", "-a", "dumpraw"},
                Tape(3), "Cannot open DIR/missing.tap: error 2\n",
                "vormix: only the last tape path is read: DIR/missing.tap\n", 2}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    RecordLoop, VormixRunTest,
    testing::Values(
        RunCase{"EveryRecord", {"-a", "dumpraw", "TAPE"}, Tape(10), Dumped(1, 10), "", 0},
        RunCase{"OptionsAfterThePath", {"-x", "TAPE", "-a", "dumpraw", "-a", "other"},
                Tape(3), Dumped(1, 3), "vormix: ignoring unknown option -x\n", 0},
        // Record 6 is damaged: reading it would print the mismatch message.
        RunCase{"SkipThreeDumpTwo", {"-a", "dumpraw", "-s", "3", "-n", "2", "TAPE"},
                Tape(10, {}, 6), Dumped(4, 5), "", 0},
        RunCase{"TapeMarksInTheSkippedRange", {"-a", "dumpraw", "-s", "5", "TAPE"},
                Tape(10, {2, 5}), Empty(2) + Empty(5) + Dumped(6, 10), "", 0},
        RunCase{"CountZeroStillReadsTheSkipped",
                {"-a", "dumpraw", "-n", "0", "-s", "4", "TAPE"}, Tape(10, {2, 5}),
                Empty(2), "", 0},
        RunCase{"CountZeroReadsNothing", {"-a", "dumpraw", "-n", "0", "TAPE"},
                Tape(10, {1}), "", "", 0},
        RunCase{"NegativeSkip", {"-a", "dumpraw", "-s", "-2", "-n", "5", "TAPE"},
                Tape(10, {2}), Dumped(1) + Empty(2) + Dumped(3), "", 0},
        RunCase{"BoundAboveTheLargestCount",
                {"-a", "dumpraw", "-s", "1", "-n", "2147483647", "TAPE"}, Tape(10),
                Dumped(2, 10), "", 0},
        RunCase{"TooLargeCountSaturates",
                {"-a", "dumpraw", "-s", "1", "-n", "99999999999", "TAPE"}, Tape(10),
                Dumped(2, 10), "", 0},
        RunCase{"TooLargeSkipSaturates", {"-a", "dumpraw", "-s", "99999999999", "TAPE"},
                Tape(10, {2, 5}), Empty(2) + Empty(5), "", 0},
        // Saturated, the skip leaves the bound at -1; wrapped, it would not.
        RunCase{"TooSmallSkipSaturates",
                {"-a", "dumpraw", "-s", "-99999999999", "-n", "2147483647", "TAPE"},
                Tape(10, {1}), "", "", 0},
        RunCase{"NumbersEndAtTheFirstNonDigit",
                {"-a", "dumpraw", "-s", "  +2abc", "-n", "3x", "TAPE"},
                Tape(10, {1}), Empty(1) + Dumped(3, 5), "", 0},
        RunCase{"CountWithoutDigitsIsZero", {"-a", "dumpraw", "-n", "abc", "TAPE"},
                Tape(10, {1}), "", "", 0},
        RunCase{"EmptyImage", {"-a", "dumpraw", "TAPE"}, {}, "", "", 0},
        RunCase{"EmptyImageAsciiFancy", {"-a", "dumpaf", "TAPE"}, {}, "", "", 0},
        RunCase{"FirstEntryTooLong", {"-a", "dumpraw", "TAPE"},
                Concat(TapeWriter().Header(4097).bytes(), Tape(3)), "",
                "vormix: TAPE: reading stopped at byte 0, record 1: a record of 4097 bytes is "
                "longer than 4096; -r reads on past damage\n", 0}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DamagedFraming, VormixRunTest,
    testing::Values(
        RunCase{"TrailerMismatchEndsTheLoop", {"-a", "dumpraw", "TAPE"},
                Tape(10, {}, 6),
                Dumped(1, 5) + "*** Error: header len=1; trailer byte len=-1\n",
                "vormix: TAPE: reading stopped at byte 45, record 6: the trailer differs from "
                "the header; -r reads on past damage\n", 0},
        RunCase{"PadByteAfterAnOddRecord", {"-a", "dumpraw", "TAPE"},
                Concat(Tape(1), TapeWriter()
                                    .Header(15)
                                    .Raw(Bytes(15, 0))
                                    .Raw({0})
                                    .Header(15)
                                    .bytes()),
                Dumped(1) + "*** Error: header len=15; trailer byte len=3840\n",
                "vormix: TAPE: reading stopped at byte 9, record 2: the trailer differs from "
                "the header; try -p; -r reads on past damage\n", 0},
        RunCase{"HeaderCutShort", {"-a", "dumpraw", "TAPE"},
                Concat(Tape(2), {1, 0, 0}), Dumped(1, 2),
                "vormix: TAPE: reading stopped at byte 18, record 3: the image ends inside a header\n",
                0},
        RunCase{"TrailerCutShort", {"-a", "dumpraw", "TAPE"},
                Concat(Tape(2), TapeWriter().Header(1).Raw({0x0C, 1, 0}).bytes()),
                Dumped(1, 2),
                "vormix: TAPE: reading stopped at byte 18, record 3: the image ends inside a record\n",
                0},
        RunCase{"ImageEndsBeforeTheTrailer", {"-a", "dumpaf", "TAPE"},
                Concat(TapeWriter().Record(kHiOkRecord).bytes(),
                       TapeWriter().Header(15).Raw(kHiOkRecord).bytes()),
                "Hi!\nOK\n",
                "vormix: TAPE: reading stopped at byte 23, record 2: the image ends inside a record\n",
                0}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dumps, VormixRunTest,
    testing::Values(
        RunCase{"HelloWordAsRecordThree", {"-a", "dumpraw", "-s", "2", "TAPE"},
                TapeWriter().Record(Letter(1)).TapeMark().Record(kHelloRecord).bytes(),
                "Record 2 is empty\n"
                "Record 3 contains 8 8-bit bytes (1 60-bit words):\n"
                "10 05 14 14 17 55 33 34 35 00  HELLO 012 \n"
                "\n",
                "", 0},
        RunCase{"FourCharactersInThreeBytes", {"-a", "dumpraw", "TAPE"},
                TapeWriter().Record({0x04, 0x20, 0xC4}).bytes(),
                "Record 1 contains 3 8-bit bytes (0 60-bit words):\n"
                "01 02 03 04  ABCD\n"
                "\n",
                "", 0},
        RunCase{"CarriageReturnGoesOutAlone", {"-a", "dumpraw", "TAPE"},
                TapeWriter().Record(CodesToBytes({074, 001})).bytes(),
                "Record 1 contains 2 8-bit bytes (0 60-bit words):\n"
                "74 01  \rA\n"
                "\n",
                "", 0},
        RunCase{"LongRecordLines", {"-a", "dumpraw", "TAPE"},
                TapeWriter().Record(Bytes(80, 0xFF)).bytes(),
                "Record 1 contains 80 8-bit bytes (10 60-bit words):\n" +
                    [] {
                      // 80 bytes are 640 bits: 106 codes with four bits over. At ten codes a line
                      // that makes the ten full lines built here and the line of six written out
                      // after them. Each code is 77 octal, shown as a semicolon.
                      std::string lines;
                      for (int i = 0; i < 10; ++i) {
                        lines += "77 77 77 77 77 77 77 77 77 77  ;;;;;;;;;;\n";
                      }
                      return lines;
                    }() +
                    "77 77 77 77 77 77  ;;;;;;\n\n",
                "", 0},
        RunCase{"AsciiFancyLines", {"-a", "dumpaf", "TAPE"},
                TapeWriter().Record(kHiOkRecord).bytes(), "Hi!\nOK\n", "", 0},
        RunCase{"AsciiFancyLineRunsOnIntoTheNextRecord", {"-a", "dumpaf", "TAPE"},
                TapeWriter()
                    .Record(TwelveBitCharsToBytes({'A', 'B', 'C', 'D', 'E'}))
                    .Record(TwelveBitCharsToBytes({'F', 0, 0, 0, 0}))
                    .TapeMark()
                    .Record(TwelveBitCharsToBytes({0x100, 0x141, 0, 0, 0x00A}))
                    .bytes(),
                std::string("ABCDEF\nRecord 3 is empty\n\0A\n", 28), "", 0},
        RunCase{"AsciiFancySkipsRecords", {"-a", "dumpaf", "-s", "1", "TAPE"},
                TapeWriter()
                    .Record(kHiOkRecord)
                    .Record(TwelveBitCharsToBytes({'A', 'B', 0, 0, 0}))
                    .Record({0x41})
                    .bytes(),
                "AB\n", "", 0}));
// clang-format on

// Standard output that cannot be written: exit status 3 and one line on
// standard error, whatever the run would have printed.
class UnwritableOutputTest
    : public testing::TestWithParam<std::vector<std::string>> {};

// The command lines cover the usage text, a tape that cannot be opened and both dumps, so a failed
// write has to be noticed after a few lines of output as well as in a long dump.
TEST_P(UnwritableOutputTest, EndsWithStatus3AndOneLineOnStandardError) {
  ScratchDir dir;
  TapeWriter tape;
  // 4096 is the longest record the reader takes, so nothing but the output can fail. With 8 bytes
  // of framing for each record the image has 100 * 4104 = 410400 bytes.
  for (int i = 0; i < 100; ++i)
    tape.Record(Bytes(4096, static_cast<uint8_t>(i)));
  ASSERT_TRUE(tape.WriteTo(dir.File("tape.tap")));
  std::vector<std::string> args;
  for (const std::string& arg : GetParam())
    args.push_back(Substitute(arg, dir.path()));
  RunOptions options;
  // On Linux this device can be opened, but every write to it fails with ENOSPC, the error 28 of
  // the expected message.
  options.stdout_path = "/dev/full";
  const RunResult run = RunVormix(args, options);
  // 3 takes the place of the status the run would otherwise have: 1 for the usage text, 2 for the
  // missing tape, 0 for the dumps.
  EXPECT_EQ(run.status, 3);
  // Standard error is compared whole, so the message may appear only once, however many writes
  // fail.
  EXPECT_EQ(run.err, "vormix: cannot write standard output: error 28\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DevFull, UnwritableOutputTest,
    testing::Values(std::vector<std::string>{},
                    std::vector<std::string>{"-a", "dumpraw", "DIR/missing.tap"},
                    std::vector<std::string>{"-a", "dumpraw", "TAPE"},
                    std::vector<std::string>{"-a", "dumpaf", "TAPE"}));
// clang-format on

}  // namespace
}  // namespace vormix
