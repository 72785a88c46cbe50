// End-to-end tests of the framings that real-world images need: padded
// records, classes and emulator markers (-p), reading on past damage (-r),
// the line on standard error where reading stopped, and scan.
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/labelled_tape.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// Record n of the dump cases: one byte, six-bit code n (A for 1, B for 2).
Bytes Letter(int n) { return {static_cast<uint8_t>(n << 2)}; }

// What dumpraw shows for a record made by Letter(code), as record number.
std::string DumpedAs(int number, int code) {
  // Number and letter are separate arguments because they part company under -r: an entry passed
  // over gets no number, so the third record of an image can be DumpedAs(2, 3), record 2 holding
  // C.
  char text[80];
  std::snprintf(text, sizeof text,
                "Record %d contains 1 8-bit bytes (0 60-bit words):\n"
                "%02o  %c\n\n",
                number, code, 'A' + code - 1);
  return text;
}

// The mismatch goes to standard output at the place where the record would have been dumped, with
// the trailer 0xFFFFFFFF printed as a signed number. What the reader did next is told separately,
// by a Skipped line or by the line on standard error.
const std::string kMismatch1 = "*** Error: header len=1; trailer byte len=-1\n";

struct FramingCase {
  // Becomes part of the test's name through NameOf, so it may hold only letters, digits and
  // underscores and must be unique within its instantiation. Two instantiations may share a name,
  // as Dumps and Scan do with PaddedImageWithoutP.
  const char* name;
  std::vector<std::string> args;  // the tape path is added last
  // The bytes with their framing. Record(Letter(n)) takes 9 of them, a 4-byte header, 1 byte of
  // data and a 4-byte trailer, which is why an entry behind one such record is reported at byte 9.
  Bytes image;
  // Holds the skip, mismatch and bad-record lines as well as the dumps, so their order is tested:
  // the warning for a bad record has to come before its dump.
  std::string out;
  std::string err;  // standard error whole, TAPE for the tape path
  // Every case of this type expects 0: stopping at damage does not fail the run, it is only told
  // on standard error.
  int status;
};

void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

std::string NameOf(const testing::TestParamInfo<FramingCase>& info) {
  return info.param.name;
}

class FramingTest : public testing::TestWithParam<FramingCase> {};

TEST_P(FramingTest, PrintsExactlyTheExpectedOutput) {
  const FramingCase& c = GetParam();
  ScratchDir dir;
  // The path is needed twice, as an argument and to replace TAPE in the expected standard error.
  // Standard output is compared as it stands, so an expected out must not name the tape.
  const std::string tape = dir.File("tape.tap");
  ASSERT_TRUE(TapeWriter().Raw(c.image).WriteTo(tape));
  std::vector<std::string> args = c.args;
  // The path comes last, so a case must not end its args with an option that still waits for its
  // value: the path would be taken as that value.
  args.push_back(tape);
  const RunResult run = RunVormix(args);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, WithTapePath(c.err, tape));
  EXPECT_EQ(run.status, c.status);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dumps, FramingTest,
    testing::Values(
        FramingCase{"PaddedAndUnpaddedRecordsMixed", {"-a", "dumpraw", "-p"},
            TapeWriter().PaddedRecord(Letter(1), 0).Record(Letter(2))
                .PaddedRecord(Letter(3), 0xFF).TapeMark().bytes(),
            DumpedAs(1, 1) + DumpedAs(2, 2) + DumpedAs(3, 3) +
                "Record 4 is empty\n",
            "", 0},
        // The pad byte 0 and three bytes of the trailer make 256.
        FramingCase{"PaddedImageWithoutP", {"-a", "dumpraw"},
            TapeWriter().Record(Letter(1)).PaddedRecord(Letter(2), 0)
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1) + "*** Error: header len=1; trailer byte len=256\n",
            "vormix: TAPE: reading stopped at byte 9, record 2: the trailer differs from "
            "the header; try -p; -r reads on past damage\n", 0},
        FramingCase{"EndOfMediumWithMoreBytes", {"-p", "-a", "dumpraw"},
            TapeWriter().Record(Letter(1)).EndOfMedium().Record(Letter(2))
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: an "
            "end-of-medium marker\n", 0},
        FramingCase{"EndOfMediumLast", {"-a", "dumpraw", "-p"},
            TapeWriter().Record(Letter(1)).EndOfMedium().bytes(),
            DumpedAs(1, 1), "", 0},
        FramingCase{"GapsPrivateRecordsAndMarkers", {"-a", "dumpraw", "-p"},
            TapeWriter().EraseGap().Record(Letter(1)).ClassRecord(3, Letter(9), true)
                .Header(0x70000005).ClassRecord(0xE, Bytes(6, 0), true)
                .EraseGap().TapeMark().Record(Letter(2)).bytes(),
            DumpedAs(1, 1) + "Record 2 is empty\n" + DumpedAs(3, 2), "", 0},
        FramingCase{"HeaderAllOnesWithoutP", {"-a", "dumpraw"},
            TapeWriter().EndOfMedium().Record(Letter(1)).bytes(),
            "",
            "vormix: TAPE: reading stopped at byte 0, record 1: the header FFFFFFFF is an "
            "end-of-medium marker; try -p; -r reads on past damage\n", 0},
        FramingCase{"BadRecordWithoutP", {"-a", "dumpaf"},
            TapeWriter().ClassRecord(8, Letter(1), true).bytes(),
            "",
            "vormix: TAPE: reading stopped at byte 0, record 1: the header 80000001 marks a "
            "bad-data record; try -p; -r reads on past damage\n", 0},
        FramingCase{"BadRecordWarnedBeforeItsDump", {"-a", "dumpraw", "-p"},
            TapeWriter().Record(Letter(1)).ClassRecord(8, Letter(2), true)
                .bytes(),
            DumpedAs(1, 1) + "*** Warning: record 2 is marked bad on the tape\n" +
                DumpedAs(2, 2),
            "", 0},
        FramingCase{"RefusedClass", {"-a", "dumpraw", "-p"},
            TapeWriter().Record(Letter(1)).Header(0x90000001).Record(Letter(2))
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the header 90000001 is no "
            "record, tape mark or marker; -r reads on past damage\n", 0},
        FramingCase{"DamageInTheMiddle", {"-a", "dumpraw", "-r"},
            TapeWriter().Record(Letter(1))
                .RecordWithTrailer(Letter(2), 0xFFFFFFFF).Record(Letter(3))
                .Record(Letter(4)).bytes(),
            DumpedAs(1, 1) + kMismatch1 + "*** Skipped 9 bytes at byte 9\n" +
                DumpedAs(2, 3) + DumpedAs(3, 4),
            "", 0},
        FramingCase{"DamageAtTheStart", {"-r", "-a", "dumpraw"},
            TapeWriter().Header(5000).Record(Letter(1)).TapeMark().bytes(),
            "*** Skipped 4 bytes at byte 0\n" + DumpedAs(1, 1) +
                "Record 2 is empty\n",
            "", 0},
        FramingCase{"DamageAtTheEnd", {"-a", "dumpraw", "-r"},
            TapeWriter().Record(Letter(1))
                .RecordWithTrailer(Letter(2), 0xFFFFFFFF).bytes(),
            DumpedAs(1, 1) + kMismatch1 + "*** Skipped 9 bytes at byte 9\n",
            "", 0},
        FramingCase{"TheBoundCountsRecordsDelivered",
            {"-a", "dumpraw", "-r", "-s", "1", "-n", "2"},
            TapeWriter().Header(5000).Record(Letter(1)).Record(Letter(2))
                .RecordWithTrailer(Letter(9), 0xFFFFFFFF).Record(Letter(3))
                .Record(Letter(4)).bytes(),
            "*** Skipped 4 bytes at byte 0\n" + DumpedAs(2, 2) + kMismatch1 +
                "*** Skipped 9 bytes at byte 22\n" + DumpedAs(3, 3),
            "", 0},
        // A record followed by damage is no place to resume: the skip runs
        // on to the pair of records.
        FramingCase{"ResumesBeforeAGoodPair", {"-a", "dumpraw", "-r"},
            TapeWriter().Header(5000).Record(Letter(1))
                .RecordWithTrailer(Letter(9), 0xFFFFFFFF).Record(Letter(3))
                .Record(Letter(4)).bytes(),
            "*** Skipped 22 bytes at byte 0\n" + DumpedAs(1, 3) + DumpedAs(2, 4),
            "", 0},
        FramingCase{"PaddedSearchStopsAtTheEndOfMedium",
            {"-a", "dumpraw", "-r", "-p"},
            TapeWriter().Record(Letter(1)).Header(0xB0000000).Raw({7, 7})
                .EndOfMedium().Record(Letter(2)).bytes(),
            DumpedAs(1, 1) + "*** Skipped 6 bytes at byte 9\n",
            "vormix: TAPE: reading stopped at byte 15, record 2: an "
            "end-of-medium marker\n",
            0},
        // -r reads on past damage, never past the end of the medium.
        FramingCase{"EndOfMediumWithMoreBytesUnderR", {"-r", "-p", "-a", "dumpraw"},
            TapeWriter().Record(Letter(1)).EndOfMedium().Record(Letter(2))
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: an "
            "end-of-medium marker\n",
            0},
        FramingCase{"ImageEndsInsideARecord", {"-a", "dumpraw"},
            TapeWriter().Record(Letter(1)).Header(10).Raw({1, 2, 3}).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the image ends inside a "
            "record\n", 0},
        FramingCase{"RecordTooLong", {"-a", "dumpraw"},
            TapeWriter().Header(5000).Record(Letter(1)).bytes(),
            "",
            "vormix: TAPE: reading stopped at byte 0, record 1: a record of 5000 bytes is "
            "longer than 4096; -r reads on past damage\n", 0},
        FramingCase{"TooLongAtTheVeryEnd", {"-a", "dumpraw"},
            TapeWriter().Record(Letter(1)).Header(5000).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: a record of 5000 bytes is "
            "longer than 4096\n", 0},
        FramingCase{"HeaderThenNoData", {"-a", "dumpraw"},
            TapeWriter().Record(Letter(1)).Header(10).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the image ends inside a "
            "record\n", 0},
        FramingCase{"EraseGapWithoutP", {"-a", "dumpraw"},
            TapeWriter().EraseGap().Record(Letter(1)).bytes(),
            "",
            "vormix: TAPE: reading stopped at byte 0, record 1: the header FFFFFFFE is an "
            "erase-gap marker; try -p; -r reads on past damage\n", 0},
        FramingCase{"PrivateMarkerWithoutP", {"-a", "dumpraw"},
            TapeWriter().Record(Letter(1)).Header(0x70000005).Record(Letter(2))
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the header 70000005 is a "
            "private marker; try -p; -r reads on past damage\n", 0},
        FramingCase{"PrivateRecordWithoutP", {"-a", "dumpaf"},
            TapeWriter().ClassRecord(0xE, Letter(9), true).bytes(),
            "",
            "vormix: TAPE: reading stopped at byte 0, record 1: the header E0000001 marks a "
            "private record; try -p; -r reads on past damage\n", 0},
        // Past the end of the image, a private record is cut short like any
        // other entry: no -r can read on after it, so reading stops there
        // and says so.
        FramingCase{"PrivateRecordRunsPastTheEnd", {"-a", "dumpraw", "-p", "-r"},
            TapeWriter().Record(Letter(1)).Header(0x30000010).Raw(Bytes(8, 1))
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the image ends inside a "
            "record\n", 0},
        FramingCase{"PrivateRecordRunsPastTheEndWithoutR", {"-a", "dumpraw", "-p"},
            TapeWriter().Record(Letter(1)).Header(0x30000010).Raw(Bytes(8, 1))
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the image ends inside a "
            "record\n", 0},
        // The length of a bad-data record is its word's low 28 bits.
        FramingCase{"BadRecordTooLong", {"-p", "-a", "dumpraw"},
            TapeWriter().Header(0x80001388).Record(Letter(1)).bytes(),
            "",
            "vormix: TAPE: reading stopped at byte 0, record 1: a record of 5000 bytes is "
            "longer than 4096; -r reads on past damage\n", 0}),
    NameOf);

// The numbers stand in the order in which ScanEnd passes them. Private records count nowhere: in
// MarkersAndClasses the one of 3 bytes adds nothing to the records or the odd lengths. The byte
// count is the size of the whole image even when reading stopped earlier, there 89 bytes with the
// stop at byte 69.
const char kScanImageEnd[] =
    "Image: %d bytes; records: %d, tape marks: %d, damaged: %d, marked bad: "
    "%d; odd lengths: %d with a pad byte, %d without\n";

// padded and unpadded divide the records of odd length only. In kPaddedToFour, with lengths 1 to
// 4, the records of 1 and 3 bytes count as padded; the one of 2 bytes has two pad bytes but is
// even and is left out, so the pair is 2 and 0. Tape marks add to marks, not to records.
std::string ScanEnd(int bytes, int records, int marks, int damaged, int bad,
                    int padded, int unpadded) {
  // The fixed text takes 105 characters and each of the seven 32-bit ints at most 11, together
  // 182, so nothing is cut off.
  char text[200];
  std::snprintf(text, sizeof text, kScanImageEnd, bytes, records, marks,
                damaged, bad, padded, unpadded);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Scan, FramingTest,
    testing::Values(
        FramingCase{"FilesAndTapeMarks", {"-a", "scan", "-s", "2", "-n", "1"},
            TapeWriter().Record(Bytes(80, 1)).Record(Bytes(3, 2)).TapeMark()
                .TapeMark().Record(Bytes(4096, 3)).TapeMark().bytes(),
            "File 1 at byte 0: records 1 to 2 (2), lengths 3 to 80\n"
            "Tape mark at byte 99: record 3\n"
            "Tape mark at byte 103: record 4\n"
            "File 3 at byte 107: records 5 to 5 (1), lengths 4096 to 4096\n"
            "Tape mark at byte 4211: record 6\n" +
                ScanEnd(4215, 3, 3, 0, 0, 0, 1),
            "vormix: -s is not used by scan\nvormix: -n is not used by scan\n", 0},
        FramingCase{"EmptyImage", {"-a", "scan"}, {}, ScanEnd(0, 0, 0, 0, 0, 0, 0),
            "", 0},
        FramingCase{"MarkersAndClasses", {"-a", "scan", "-p"},
            TapeWriter().EraseGap().PaddedRecord(Bytes(5, 1), 9)
                .ClassRecord(8, Bytes(8, 2), false).ClassRecord(2, Bytes(3, 3), true)
                .Header(0x7000000A).Record(Bytes(7, 4)).TapeMark()
                .EndOfMedium().Record(Bytes(8, 5)).bytes(),
            "Erase gap at byte 0\n"
            "*** Warning: record 2 is marked bad on the tape\n"
            "Private record of class 2, 3 bytes, at byte 34\n"
            "Private marker 7000000A at byte 46\n"
            "File 1 at byte 4: records 1 to 3 (3), lengths 5 to 8\n"
            "Tape mark at byte 65: record 4\n"
            "End of medium at byte 69\n" +
                ScanEnd(89, 3, 1, 0, 1, 1, 1),
            "vormix: TAPE: reading stopped at byte 69, record 5: an end-of-medium marker\n", 0},
        FramingCase{"PaddedImageWithoutP", {"-a", "scan"},
            TapeWriter().PaddedRecord(Bytes(5, 1), 0).TapeMark().bytes(),
            "*** Error: header len=5; trailer byte len=1280\n"
            "Damaged entry at byte 0, record 1: the trailer differs from the "
            "header; try -p; -r reads on past damage\n" +
                ScanEnd(18, 0, 0, 1, 0, 0, 0),
            "vormix: TAPE: reading stopped at byte 0, record 1: the trailer differs from the "
            "header; try -p; -r reads on past damage\n", 0},
        FramingCase{"DamageReadPast", {"-r", "-a", "scan"},
            TapeWriter().Record(Bytes(8, 1)).RecordWithTrailer(Bytes(8, 2), 7)
                .Record(Bytes(9, 3)).TapeMark().Header(4097).Record(Bytes(2, 4))
                .Record(Bytes(3, 5)).bytes(),
            "*** Error: header len=8; trailer byte len=7\n"
            "Damaged entry at byte 16, record 2: the trailer differs from the "
            "header\n"
            "*** Skipped 16 bytes at byte 16\n"
            "File 1 at byte 0: records 1 to 2 (2), lengths 8 to 9\n"
            "Tape mark at byte 49: record 3\n"
            "Damaged entry at byte 53, record 4: a record of 4097 bytes is "
            "longer than 4096\n"
            "*** Skipped 4 bytes at byte 53\n"
            "File 2 at byte 57: records 4 to 5 (2), lengths 2 to 3\n" +
                ScanEnd(78, 4, 1, 2, 0, 0, 2),
            "", 0},
        // Bytes after the last entry that make no header are damage, also
        // read past.
        FramingCase{"HeaderCutAtTheEnd", {"-r", "-a", "scan"},
            TapeWriter().Record(Bytes(8, 1)).Raw({0, 0, 0}).bytes(),
            "Damaged entry at byte 16, record 2: the image ends inside a "
            "header\n"
            "File 1 at byte 0: records 1 to 1 (1), lengths 8 to 8\n" +
                ScanEnd(19, 1, 0, 1, 0, 0, 0),
            "vormix: TAPE: reading stopped at byte 16, record 2: the image ends inside a "
            "header\n", 0},
        // The search starts at the byte after the first of the refused
        // header: a stray byte before a record costs one byte.
        FramingCase{"StrayByteReadPast", {"-r", "-a", "scan"},
            TapeWriter().Record(Bytes(8, 1)).Raw({0xEE}).Record(Bytes(256, 2))
                .Record(Bytes(3, 3)).bytes(),
            "Damaged entry at byte 16, record 2: a record of 65774 bytes is "
            "longer than 4096\n"
            "*** Skipped 1 bytes at byte 16\n"
            "File 1 at byte 0: records 1 to 3 (3), lengths 3 to 256\n" +
                ScanEnd(292, 3, 0, 1, 0, 0, 1),
            "", 0}),
    NameOf);
// clang-format on

// ------------------------------------------------------------ dump tapes

// The bytes pfload writes for words: 8 to a word, least significant first.
std::string Restored(const Words& words) {
  std::string bytes;
  for (Word60 w : words) {
    // The shift is by 8 * b bits and the cast keeps the low byte, so a word of 0x0123 gives 23, 01
    // and six zero bytes. A 60-bit word fills seven bytes and half of the eighth.
    for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<char>(w >> 8 * b));
  }
  return bytes;
}

// Five words, because TwoBlockFile reads data[0] to data[4]. The "5 words" of the verified
// listings counts them too.
const Words kWordsA = RandomWords(5, 11);
const Words kWordsB = RandomWords(3, 12);

// A file of two blocks in two records, with what lies between them.
TapeWriter& TwoBlockFile(TapeWriter& tape, const std::string& name,
                         const Words& data, void (*between)(TapeWriter&)) {
  // The chain is a catalog entry, two blocks that each start with a control word giving the number
  // of data words behind it, and the EOI control word, each in a record of its own. data must hold
  // exactly five words: the second count is data.size() - 2, here 3, while three words are written
  // whatever it says.
  tape.WordRecord(CatalogEntry(name, "86120"))
      .WordRecord({ControlWord(0, 2), data[0], data[1]});
  // Called with the first block on the tape and the second still to come, so what it writes falls
  // inside the chain. On a tape from Labelled the catalog entry is record 5 and the first block
  // record 6, so a record written here is number 7, at byte 631.
  between(tape);
  return tape
      .WordRecord({ControlWord(0, static_cast<uint32_t>(data.size() - 2)),
                   data[2], data[3], data[4]})
      .WordRecord({ControlWord(3, 0)});
}

struct DumpTapeRun {
  const char* name;
  std::vector<std::string> args;
  TapeWriter tape;
  std::string out;
  // Every file the run should leave in the scratch directory apart from the tape, name to whole
  // contents. An empty map means that nothing may be written, which the pflist and pfcat cases
  // expect.
  std::map<std::string, std::string> files;
  // 3 where pfload or pfcat copies a file with a record marked bad, and where pflist -v finds a
  // file without its EOI flag. 0 where pflist -v only marks bad records, where the bad record lies
  // in a file not taken, and where pfload meets a damaged or cut chain.
  int status;
  // Comes last and has a default, so a case that expects nothing on standard error can leave it
  // out.
  std::string err = "";  // standard error whole, TAPE for the tape path
};

void PrintTo(const DumpTapeRun& c, std::ostream* os) { *os << c.name; }

std::string DumpTapeName(const testing::TestParamInfo<DumpTapeRun>& info) {
  return info.param.name;
}

class DumpTapeFramingTest : public testing::TestWithParam<DumpTapeRun> {};

TEST_P(DumpTapeFramingTest, ListsOrRestoresOn) {
  const DumpTapeRun& c = GetParam();
  ScratchDir dir;
  const std::string tape = dir.File("tape.tap");
  ASSERT_TRUE(c.tape.WriteTo(tape));
  std::vector<std::string> args = c.args;
  args.push_back(tape);
  RunOptions options;
  // pfload restores into the current directory, so the run has to start in the scratch directory
  // for its files to be found below.
  options.cwd = dir.path();
  const RunResult run = RunVormix(args, options);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, WithTapePath(c.err, tape));
  EXPECT_EQ(run.status, c.status);
  // The directory is read back whole, so a file under a wrong name, or one written by a listing,
  // fails the test just as a missing file does.
  std::map<std::string, std::string> files;
  for (const std::string& name : ListDir(dir.path())) {
    // The tape lies in the same directory and is left out, so no case may expect a restored file
    // named tape.tap.
    if (name != "tape.tap") files[name] = ReadFile(dir.File(name));
  }
  EXPECT_EQ(files, c.files);
}

// Passed where a case wants nothing written, so between and after can be called without a test for
// null.
void Nothing(TapeWriter&) {}
// Neither of these takes a record number, and with -p both are read over: the chain goes on behind
// them and the file is restored in full.
void Gap(TapeWriter& tape) { tape.EraseGap().Header(0x7000FFFF); }
// 4 + 16 + 4 = 24 bytes, the number in the Skipped lines. The search under -r finds no place to
// resume inside the data, where four bytes read as 0x55555555, far longer than a record may be.
void Damage(TapeWriter& tape) { tape.RecordWithTrailer(Bytes(16, 0x55), 17); }
void BadBlock(TapeWriter& tape) {
  // The control word announces no data, so the file's contents stay what they would be without
  // this record. Only its bad mark can change the outcome, and the expectations keep all of
  // kWordsA.
  tape.ClassRecord(8, WordsToBytes({ControlWord(0, 0)}), true);
}

// The labels and FIRST, a file of two blocks with between laid between
// them, then after.
TapeWriter FirstFile(void (*between)(TapeWriter&),
                     void (*after)(TapeWriter&) = Nothing) {
  TapeWriter tape = Labelled();
  TwoBlockFile(tape, "FIRST", kWordsA, between);
  // What after writes lies behind the complete chain of FIRST, at byte 685: the EOI record starts
  // at 669 and takes 8 bytes for its word and 8 for its framing. As a record it is number 9.
  after(tape);
  return tape;
}

// FirstFile with its last record, the EOI control word at byte 669, cut
// short in its trailer.
TapeWriter FirstFileCut() {
  Bytes bytes = FirstFile(Nothing).bytes();
  // One of the four trailer bytes is left. The control word is complete on the tape but its record
  // is not, so it is not delivered: all five data words are restored, yet no EOI is reported.
  bytes.resize(bytes.size() - 3);
  TapeWriter tape;
  tape.Raw(bytes);
  return tape;
}

// The line has no hint at -r, and the cases with and without -r expect it alike, because there is
// nothing behind the end of the image to resume at.
const std::string kFirstFileCut =
    "vormix: TAPE: reading stopped at byte 669, record 8: the image ends "
    "inside a record\n";

// FirstFile, then SECOND, a file of one block.
TapeWriter TwoFiles(void (*between)(TapeWriter&),
                    void (*after)(TapeWriter&) = Nothing) {
  TapeWriter tape = FirstFile(between, after);
  // When damage ends the chain of FIRST early, the rest of that chain is passed over without being
  // taken for a file, and this is the next one copied.
  return tape.PermanentFile("SECOND", "86121", kWordsB);
}

// The catalog date 86120 is day 120 of 1986: January to April have 31 + 28 + 31 + 30 = 120 days,
// so it is 30 April. There is no newline at the end because pflist -v goes on in the same line
// with the word count.
const std::string kFirstListed =
    "FIRST                                    1986-04-30";
const std::string kSecondListed =
    "SECOND                                   1986-05-01";
const std::string kDamageMismatch =
    "*** Error: header len=16; trailer byte len=17\n";
// Seventh because four entries of labels, the catalog entry and the first block come before the
// record that BadBlock writes.
const std::string kBadSeventh =
    "*** Warning: record 7 is marked bad on the tape\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DumpTapes, DumpTapeFramingTest,
    testing::Values(
        DumpTapeRun{"ListingReadsOnPastDamage", {"-a", "pflist", "-r"},
            TwoFiles(Nothing, Damage),
            kListHeading + kFirstListed + "\n" + kDamageMismatch +
                "*** Skipped 24 bytes at byte 685\n" + kSecondListed + "\n",
            {}, 0},
        DumpTapeRun{"DamageBeforeTheLabels", {"-r", "-a", "pflist"},
            [] {
              TapeWriter tape;
              // A header with no data of its own. The search finds the first label right behind
              // it, at byte 4, so 4 bytes are skipped, and the Skipped line is expected before the
              // heading.
              tape.Header(0x12345678).DumpLabels("VOL001", "86123");
              return tape.PermanentFile("ONLY", "86120", kWordsB);
            }(),
            "*** Skipped 4 bytes at byte 0\n" + kListHeading +
                "ONLY                                     1986-04-30\n",
            {}, 0},
        DumpTapeRun{"DamageInAChainEndsTheFile", {"-a", "pfload", "-r"},
            TwoFiles(Damage),
            kLoadHeading + "Copying FIRST\n" + kDamageMismatch +
                "*** Skipped 24 bytes at byte 631\n"
                "Copying SECOND\n" + kEoi,
            {{"FIRST", Restored({kWordsA[0], kWordsA[1]})},
             {"SECOND", Restored(kWordsB)}},
            0},
        DumpTapeRun{"GapsInAChain", {"-a", "pfload", "-p"}, FirstFile(Gap),
            kLoadHeading + "Copying FIRST\n" + kEoi,
            {{"FIRST", Restored(kWordsA)}}, 0},
        DumpTapeRun{"BadRecordInARestoredFile", {"-a", "pfload", "-p"},
            TwoFiles(BadBlock),
            kLoadHeading + "Copying FIRST\n" + kBadSeventh + kEoi +
                "Copying SECOND\n" + kEoi,
            {{"FIRST", Restored(kWordsA)}, {"SECOND", Restored(kWordsB)}}, 3},
        DumpTapeRun{"BadCatalogEntry", {"-a", "pfload", "-p"},
            [] {
              TapeWriter tape = Labelled();
              // Here the bad record is the catalog entry itself, and no data follow it. FIRST is
              // still created, as an empty file, but the run ends with 3.
              tape.ClassRecord(8, WordsToBytes(CatalogEntry("FIRST", "86120", 0)),
                               false);
              // WordRecord returns a reference to the local tape. The lambda's deduced return type
              // drops the reference, so a copy is handed out.
              return tape.WordRecord({ControlWord(3, 0)});
            }(),
            kLoadHeading + "*** Warning: record 5 is marked bad on the tape\n"
                "Copying FIRST\n" + kEoi,
            {{"FIRST", ""}}, 3},
        // pflist -v walks the chains as pfload does and marks the files
        // that read a bad record; each file has its EOI flag, so the
        // listing ends with 0.
        DumpTapeRun{"VerifiedListingMarksBadRecords", {"-a", "pflist", "-v", "-p"},
            [] {
              // FIRST has the bad record inside its chain, SECOND in its catalog entry and THIRD
              // nowhere, which shows that the mark is not carried over to the next file.
              TapeWriter tape = Labelled();
              TwoBlockFile(tape, "FIRST", kWordsA, BadBlock);
              tape.ClassRecord(8, WordsToBytes(CatalogEntry("SECOND", "86121", 0)),
                               false);
              // The whole chain sits in one record: the count 3 puts the next control word four
              // words on, and that one is the EOI.
              tape.WordRecord({ControlWord(0, 3), kWordsB[0], kWordsB[1],
                               kWordsB[2], ControlWord(3, 0)});
              return tape.PermanentFile("THIRD", "86122", kWordsB);
            }(),
            kListHeading +
                "*** Warning: record 7 is marked bad on the tape\n"
                "FIRST                                    1986-04-30          5 words (bad records)\n"
                "*** Warning: record 10 is marked bad on the tape\n"
                "SECOND                                   1986-05-01          3 words (bad records)\n"
                "THIRD                                    1986-05-02          3 words\n",
            {}, 0},
        DumpTapeRun{"BadRecordOutsideTheFilesTaken",
            {"-a", "pfload", "-p", "-m", "SECOND"}, TwoFiles(BadBlock),
            kLoadHeading + kBadSeventh + "Copying SECOND\n" + kEoi,
            {{"SECOND", Restored(kWordsB)}}, 0},
        DumpTapeRun{"ListingStopsAtDamage", {"-a", "pflist"},
            TwoFiles(Nothing, Damage),
            kListHeading + kFirstListed + "\n" + kDamageMismatch, {}, 0,
            "vormix: TAPE: reading stopped at byte 685, record 9: the trailer differs from "
            "the header; -r reads on past damage\n"},
        DumpTapeRun{"VerifiedListingOfACutLastRecord", {"-a", "pflist", "-v"},
            FirstFileCut(),
            kListHeading + kFirstListed + "          5 words (no EOI flag)\n",
            {}, 3, kFirstFileCut},
        DumpTapeRun{"RestoreOfACutLastRecord", {"-a", "pfload"},
            FirstFileCut(), kLoadHeading + "Copying FIRST\n",
            {{"FIRST", Restored(kWordsA)}}, 0, kFirstFileCut},
        // -r reads on past damage, never past the end of the image.
        DumpTapeRun{"VerifiedListingOfACutLastRecordUnderR", {"-a", "pflist", "-v", "-r"},
            FirstFileCut(),
            kListHeading + kFirstListed + "          5 words (no EOI flag)\n",
            {}, 3, kFirstFileCut},
        DumpTapeRun{"RestoreOfACutLastRecordUnderR", {"-a", "pfload", "-r"},
            FirstFileCut(), kLoadHeading + "Copying FIRST\n",
            {{"FIRST", Restored(kWordsA)}}, 0, kFirstFileCut},
        DumpTapeRun{"ListingEndsInDamage", {"-a", "pflist", "-r"},
            FirstFile(Nothing, Damage),
            kListHeading + kFirstListed + "\n" + kDamageMismatch +
                "*** Skipped 24 bytes at byte 685\n",
            {}, 0},
        DumpTapeRun{"BadRecordInAVerifiedListing", {"-a", "pflist", "-v", "-p"},
            TwoFiles(BadBlock),
            kListHeading + kBadSeventh + kFirstListed +
                "          5 words (bad records)\n" + kSecondListed +
                "          3 words\n",
            {}, 0},
        // pfcat: the data on standard output, every message on standard
        // error.
        DumpTapeRun{"BadRecordInACatenatedFile", {"-a", "pfcat", "-p"},
            TwoFiles(BadBlock), Restored(kWordsA) + Restored(kWordsB), {}, 3,
            kLoadHeading + "Copying FIRST\n" + kBadSeventh + kEoi +
                "Copying SECOND\n" + kEoi}),
    DumpTapeName);
// clang-format on

// clang-format off
// ANSI labels in scan: a line for each, and a warning when an EOF1 label's
// block count is not the number of records in the file before it.
const Bytes kLabelledTape =
    TapeWriter()
        .Record(VolumeLabel("TAPE01", "ME"))
        .Record(FileLabel("HDR1", "DATA", "SET1", 1, 1, " 86123", 0))
        .TapeMark()
        .Record(Letter(1)).Record(Letter(2)).Record(Letter(3))
        .TapeMark()
        .Record(FileLabel("EOF1", "DATA", "SET1", 1, 1, " 86123", 2))
        .Record(OtherLabel("EOF2"))
        .TapeMark()
        .Record(FileLabel("HDR1", "MORE", "SET1", 1, 2, "024366", 0))
        .TapeMark()
        .Record(Letter(4))
        .TapeMark()
        .Record(FileLabel("EOV1", "MORE", "SET1", 1, 2, "024366", 1))
        .TapeMark()
        .bytes();

// An EOF1 or EOV1 count is held against the file before the tape mark, not the file the label
// stands in: 2 against records 4 to 6 gives the warning, 1 against record 13 gives none. A date is
// a century character, two digits of year and the day of the year: " 86123" is 3 May 1986, and
// "024366" the last day of the leap year 2024. Labels count as records, so six of them and four
// data records make 10.
INSTANTIATE_TEST_SUITE_P(
    Labels, FramingTest,
    testing::Values(
        FramingCase{"LabelsAndTheirCounts", {"-a", "scan"}, kLabelledTape,
            "Label VOL1 at byte 0: volume TAPE01, owner ME\n"
            "Label HDR1 at byte 88: file DATA, set SET1, section 1, "
            "sequence 1, created 1986-05-03\n"
            "File 1 at byte 0: records 1 to 2 (2), lengths 80 to 80\n"
            "Tape mark at byte 176: record 3\n"
            "File 2 at byte 180: records 4 to 6 (3), lengths 1 to 1\n"
            "Tape mark at byte 207: record 7\n"
            "Label EOF1 at byte 211: file DATA, 2 blocks\n"
            "*** Label EOF1 at byte 211 counts 2 blocks; the file holds 3 "
            "records\n"
            "Label EOF2 at byte 299\n"
            "File 3 at byte 211: records 8 to 9 (2), lengths 80 to 80\n"
            "Tape mark at byte 387: record 10\n"
            "Label HDR1 at byte 391: file MORE, set SET1, section 1, "
            "sequence 2, created 2024-12-31\n"
            "File 4 at byte 391: records 11 to 11 (1), lengths 80 to 80\n"
            "Tape mark at byte 479: record 12\n"
            "File 5 at byte 483: records 13 to 13 (1), lengths 1 to 1\n"
            "Tape mark at byte 492: record 14\n"
            "Label EOV1 at byte 496: file MORE, 1 blocks\n"
            "File 6 at byte 496: records 15 to 15 (1), lengths 80 to 80\n"
            "Tape mark at byte 584: record 16\n" +
                ScanEnd(588, 10, 6, 0, 0, 0, 4),
            "", 0}),
    NameOf);

// Pad bytes of one, two or three before a trailer, whatever the record's
// length: read with -p, named in the hint without it.
const Bytes kPaddedToFour =
    TapeWriter().PadRecordsTo(4, 0xEE).Record(Letter(1)).Record({8, 0})
        .Record({12, 0, 0}).Record({16, 0, 0, 0}).TapeMark().bytes();

// Each record of kPaddedToFour takes 12 bytes, 4 of them data and padding, so the tape mark is at
// byte 48. Without -p the word behind the first data byte is EE EE EE 01, least significant byte
// first, which is 0x01EEEEEE or 32435950. In the last case the three stray bytes and the low byte
// of the next header, 02, read as 0x02070707, 34014983, and the true header is found 3 bytes on.
INSTANTIATE_TEST_SUITE_P(
    WiderPadding, FramingTest,
    testing::Values(
        FramingCase{"OneToThreePadBytesWithP", {"-p", "-a", "scan"},
            kPaddedToFour,
            "File 1 at byte 0: records 1 to 4 (4), lengths 1 to 4\n"
            "Tape mark at byte 48: record 5\n" +
                ScanEnd(52, 4, 1, 0, 0, 2, 0),
            "", 0},
        FramingCase{"OneToThreePadBytesWithoutP", {"-a", "dumpraw"},
            kPaddedToFour,
            "*** Error: header len=1; trailer byte len=32435950\n",
            "vormix: TAPE: reading stopped at byte 0, record 1: the trailer differs from "
            "the header; try -p; -r reads on past damage\n", 0},
        // The first of the three offsets whose word equals the header is
        // taken: here one pad byte, although the word three bytes on is
        // the header too.
        FramingCase{"FirstMatchingOffsetIsTaken", {"-p", "-a", "dumpraw"},
            TapeWriter().RecordPaddedBy(Letter(1), 1, 1).Raw({0, 0, 0, 0})
                .bytes(),
            DumpedAs(1, 1) + "Record 2 is empty\n", "", 0},
        FramingCase{"DamageBetweenPaddedRecordsReadPast",
            {"-p", "-r", "-a", "scan"},
            TapeWriter().PadRecordsTo(4).Record(Letter(1)).Raw({7, 7, 7})
                .Record({8, 0}).bytes(),
            "Damaged entry at byte 12, record 2: a record of 34014983 bytes is "
            "longer than 4096\n"
            "*** Skipped 3 bytes at byte 12\n"
            "File 1 at byte 0: records 1 to 2 (2), lengths 1 to 2\n" +
                ScanEnd(27, 2, 0, 1, 0, 1, 0),
            "", 0}),
    NameOf);
// clang-format on

}  // namespace
}  // namespace vormix
