// End-to-end tests of pflist and pfload: the built vormix lists and
// restores dump tapes written here, in a working directory of the test's
// own, and every run is checked for what it wrote outside that directory.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/local_time.h"
#include "platform/system.h"
#include "platform/test_support.h"
#include "tests/labelled_tape.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// The line that opens a file of pfload or pfcat; with -t, the set that its
// data are written in, "words" when they are words.
std::string Copying(const std::string& name, const std::string& set = "") {
  if (set.empty()) return "Copying " + name + "\n";
  if (set == "words") return "Copying " + name + " as words\n";
  return "Copying " + name + " as " + set + " text\n";
}

std::string Duplicate(const std::string& diskName) {
  return "*** Duplicate name: restored as " + diskName + "\n";
}

// A line of pflist: the name in a field of 40 characters, then the date.
std::string Listed(const std::string& name, const std::string& date) {
  return name + std::string(40 - name.size(), ' ') + " " + date + "\n";
}

// A restored file: each word as 8 bytes, least significant byte first.
std::string FileOf(const Words& words) {
  std::string bytes;
  for (Word60 w : words) {
    for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<char>(w >> 8 * b));
  }
  return bytes;
}

Words Join(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Words Slice(const Words& words, size_t from, size_t to) {
  return Words(words.begin() + static_cast<long>(from),
               words.begin() + static_cast<long>(to));
}

// A symbolic link at path to target; false when the system lets the test
// make none, as Windows does for most users.
bool MakeLink(const std::string& target, const std::string& path) {
  std::error_code error;
  std::filesystem::create_symlink(std::filesystem::u8path(target),
                                  std::filesystem::u8path(path), error);
  return !error;
}
constexpr char kNoLink[] = "the system lets this user make no symbolic link";

const Words kA = RandomWords(3, 1);
const Words kB = RandomWords(2, 2);
const Words kC = RandomWords(1, 3);
const Words kLong = RandomWords(600, 4);

// The directory a test owns: the tape image, a file that no run may touch,
// and work/, the working directory of every run. Whatever a run does, the
// directory holds just these afterwards and the file keeps its content.
class DumpTapeTest : public testing::Test {
 protected:
  DumpTapeTest() : work_(root_.File("work")) {
    MakeDir(work_);
    FILE* keep = std::fopen(root_.File("KEEP").c_str(), "wb");
    if (keep != nullptr) {
      std::fputs("kept", keep);
      std::fclose(keep);
    }
  }

  void TearDown() override {
    if (IsSkipped()) return;
    EXPECT_EQ(ListDir(root_.path()),
              (std::vector<std::string>{"KEEP", "tape.tap", "work"}));
    EXPECT_EQ(ReadFile(root_.File("KEEP")), "kept");
  }

  RunResult Run(const TapeWriter& tape, const std::string& action,
                const std::vector<std::string>& extra = {},
                RunOptions options = {}) {
    EXPECT_TRUE(tape.WriteTo(root_.File("tape.tap")));
    std::vector<std::string> args = {"-a", action, root_.File("tape.tap")};
    args.insert(args.end(), extra.begin(), extra.end());
    options.cwd = work_;
    return RunVormix(args, options);
  }

  // What a run on the tape writes to standard error for a case whose err
  // is expected: expected with TAPE for the tape path.
  std::string TapeDiagnostic(const std::string& expected) const {
    return WithTapePath(expected, root_.File("tape.tap"));
  }

  // Every file in work/ with its content.
  std::map<std::string, std::string> Restored() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListDir(work_)) {
      files[name] = ReadFile(work_ + "/" + name);
    }
    return files;
  }

  ScratchDir root_;
  std::string work_;
};

struct DumpTapeCase {
  std::string label;
  TapeWriter tape;
  std::vector<std::string> extra;  // arguments after the tape path
  std::string out;
  std::string err;  // standard error whole, TAPE for the tape path
  std::map<std::string, std::string> files;  // pfload only
};

void PrintTo(const DumpTapeCase& c, std::ostream* os) { *os << c.label; }

std::string CaseName(const testing::TestParamInfo<DumpTapeCase>& info) {
  return info.param.label;
}

// A catalog entry whose chain lies within its own record: the first
// control word is word 1 (L0 = 0), a block of the data, then the EOI.
Words SelfContainedEntry(const std::string& name, const Words& data) {
  Words entry = CatalogEntry(name, "86100", 0);
  Words chain =
      Join({ControlWord(0, static_cast<uint32_t>(data.size()))}, data);
  chain.push_back(ControlWord(3, 0));
  std::copy(chain.begin(), chain.end(), entry.begin() + 1);
  return entry;
}

// A file of one record of words (no EOI) after its catalog entry.
TapeWriter& Unfinished(TapeWriter& tape, const std::string& name,
                       const Words& data) {
  return tape.WordRecord(CatalogEntry(name, "86100"))
      .WordRecord(
          Join({ControlWord(0, static_cast<uint32_t>(data.size()))}, data));
}

// Records that give no word: a tape mark, and records of 1 and 7 bytes.
struct Wordless {
  const char* label;
  void (*append)(TapeWriter& tape);
};

const Wordless kWordless[] = {
    {"TapeMark", [](TapeWriter& tape) { tape.TapeMark(); }},
    {"OneByte", [](TapeWriter& tape) { tape.Record(Bytes(1, 0)); }},
    {"SevenBytes", [](TapeWriter& tape) { tape.Record(Bytes(7, 0)); }},
};

// ---------------------------------------------------------------- pflist

class ListTest : public DumpTapeTest,
                 public testing::WithParamInterface<DumpTapeCase> {};

TEST_P(ListTest, ListsMatchingEntries) {
  const DumpTapeCase& c = GetParam();
  const RunResult run = Run(c.tape, "pflist", c.extra);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, TapeDiagnostic(c.err));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Restored().empty());
}

TapeWriter FiveFiles() {
  return Labelled()
      .PermanentFile("HELLO", "86120", kA)
      .PermanentFile("TABLES", "00060", kLong)
      .PermanentFile("", "84366", {})
      .PermanentFile("MY FILE", "99366", kB)
      .PermanentFile("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,()", "59365", kC);
}

const std::string kFiveFilesListed =
    kListHeading + Listed("HELLO", "1986-04-30") +
    Listed("TABLES", "2000-02-29") + std::string(40, ' ') + " 1984-12-31\n" +
    Listed("MY FILE", "1999-00-00") +
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,() 2059-12-31\n";

std::vector<DumpTapeCase> ListCases() {
  std::vector<DumpTapeCase> cases = {
      {"EveryEntryInTapeOrder", FiveFiles(), {}, kFiveFilesListed, "", {}},
      {"MaskFoldsCase",
       FiveFiles(),
       {"-m", "t*"},
       kListHeading + Listed("TABLES", "2000-02-29"),
       "",
       {}},
      {"MaskWithBlankInside",
       FiveFiles(),
       {"-m", "* *"},
       kListHeading + Listed("MY FILE", "1999-00-00"),
       "",
       {}},
      {"EmptyMaskSelectsTheEmptyName",
       FiveFiles(),
       {"-m", ""},
       kListHeading + std::string(40, ' ') + " 1984-12-31\n",
       "",
       {}},
      {"MaskMatchingNothing",
       FiveFiles(),
       {"-m", "NONE"},
       kListHeading,
       "vormix: no permanent file matches NONE\n",
       {}},
      {"MaskEndingInBackslash",
       FiveFiles(),
       {"-m", "*\\"},
       kListHeading,
       "vormix: no permanent file matches *\\\n",
       {}},
      {"SameNameTwice",
       Labelled()
           .PermanentFile("TWICE", "86001", kA)
           .PermanentFile("TWICE", "86002", kB),
       {},
       kListHeading + Listed("TWICE", "1986-01-01") +
           Listed("TWICE", "1986-01-02"),
       "",
       {}},
      {"OnlyLabels", Labelled(), {}, kListHeading, "", {}},
      {"EmptyImage",
       TapeWriter(),
       {},
       "",
       "vormix: TAPE: record 1 is not a VOL1 label; this may not be a dump "
       "tape\n",
       {}},
      {"DamagedFirstRecord",
       TapeWriter().Header(5000).Raw(Bytes(20, 0)),
       {},
       "",
       "vormix: TAPE: record 1 is not a VOL1 label; this may not be a dump "
       "tape\n"
       "vormix: TAPE: reading stopped at byte 0, record 1: a record of 5000 "
       "bytes is longer "
       "than 4096; -r reads on past damage\n",
       {}},
      // The listing ends at the damaged record: the entry after it is not
      // read.
      {"TrailerMismatchEndsTheListing",
       Labelled()
           .PermanentFile("FIRST", "86001", kA)
           .RecordWithTrailer(Bytes(16, 0), 99)
           .PermanentFile("SECOND", "86002", kB),
       {},
       kListHeading + Listed("FIRST", "1986-01-01") +
           "*** Error: header len=16; trailer byte len=99\n",
       "vormix: TAPE: reading stopped at byte 654, record 8: the trailer "
       "differs from the "
       "header; -r reads on past damage\n",
       {}},
      // The listing does not follow chains: a record of data whose word 0
      // has bits 47..30 zero is listed as an entry, its missing name and
      // date words read as blanks.
      {"DataRecordThatLooksLikeAnEntry",
       Labelled()
           .WordRecord(CatalogEntry("REAL", "86001"))
           .WordRecord({ControlWord(0, 2, 0), 1, 2})
           .WordRecord({ControlWord(3, 0)}),
       {},
       kListHeading + Listed("REAL", "1986-01-01") + std::string(40, ' ') +
           " 1824-01--1776\n",
       "",
       {}},
      // A record after the labels that gives no word is no catalog entry,
      // not even when no record has filled the word buffer yet.
      {"TapeMarkFirstAfterTheLabels",
       Labelled().TapeMark().TapeMark(),
       {},
       kListHeading,
       "",
       {}},
  };
  for (const Wordless& wordless : kWordless) {
    TapeWriter tape = Labelled();
    tape.WordRecord(SelfContainedEntry("ONCE", kA));
    wordless.append(tape);
    wordless.append(tape);
    tape.PermanentFile("AFTER", "86002", kB);
    cases.push_back({std::string("EntryListedOnceBefore") + wordless.label,
                     tape,
                     {},
                     kListHeading + Listed("ONCE", "1986-04-10") +
                         Listed("AFTER", "1986-01-02"),
                     "",
                     {}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tapes, ListTest, testing::ValuesIn(ListCases()),
                         CaseName);

// ---------------------------------------------------------------- pfload

class RestoreTest : public DumpTapeTest,
                    public testing::WithParamInterface<DumpTapeCase> {};

TEST_P(RestoreTest, RestoresMatchingFiles) {
  const DumpTapeCase& c = GetParam();
  const RunResult run = Run(c.tape, "pfload", c.extra);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, TapeDiagnostic(c.err));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Restored(), c.files);
}

// The catalog entry of the example: 20 words, L0 = 5, a control word with
// L = 13 at word 6; its data words 7 to 19 hold the name in words 10 to 13.
Words EntryOfTwentyWords(uint32_t blockLength) {
  Words entry = RandomWords(20, 7);
  entry[0] = blockLength;
  entry[6] = ControlWord(0, 13);
  entry[10] = DisplayWord("TWENTY");
  entry[11] = entry[12] = entry[13] = 0;
  return entry;
}

// Word 2 of this record is the eight bytes 04 20 C4 14 61 C8 F8 00.
Bytes PackingExampleBlock() {
  Bytes bytes = WordsToBytes({ControlWord(0, 2), 0x0123456789ABCDEFu});
  const Bytes example = {0x04, 0x20, 0xC4, 0x14, 0x61, 0xC8, 0xF8, 0x00};
  bytes.insert(bytes.end(), example.begin(), example.end());
  return bytes;
}

std::vector<DumpTapeCase> RestoreCases() {
  const Words entryOf20 = EntryOfTwentyWords(5);
  std::vector<DumpTapeCase> cases = {
      {"EveryFileInTapeOrder",
       Labelled()
           .PermanentFile("HELLO", "86120", kA)
           .PermanentFile("TABLES", "86121", kLong)
           .PermanentFile("EMPTY", "86122", {}),
       {},
       kLoadHeading + Copying("HELLO") + kEoi + Copying("TABLES") + kEoi +
           Copying("EMPTY") + kEoi,
       "",
       {{"HELLO", FileOf(kA)}, {"TABLES", FileOf(kLong)}, {"EMPTY", ""}}},
      {"PackingExample",
       Labelled()
           .WordRecord(CatalogEntry("EXAMPLE", "86100"))
           .Record(PackingExampleBlock())
           .WordRecord({ControlWord(3, 0)}),
       {},
       kLoadHeading + Copying("EXAMPLE") + kEoi,
       "",
       {{"EXAMPLE", std::string("\xEF\xCD\xAB\x89\x67\x45\x23\x01"
                                "\x80\x8F\x1C\x46\x41\x0C\x42\x00",
                                16)}}},
      {"ThreeWordsGive24Bytes",
       Labelled().PermanentFile("THREE", "86100", {1, 2, 3}),
       {},
       kLoadHeading + Copying("THREE") + kEoi,
       "",
       {{"THREE", std::string("\1\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0",
                              24)}}},
      {"EoiFirstGivesAnEmptyFile",
       Labelled()
           .WordRecord(CatalogEntry("NOTHING", "86100"))
           .WordRecord({ControlWord(3, 0)}),
       {},
       kLoadHeading + Copying("NOTHING") + kEoi,
       "",
       {{"NOTHING", ""}}},
      // An EOI control word carries no data, whatever its block length.
      {"EoiWithBlockLengthWritesNothing",
       Labelled()
           .WordRecord(CatalogEntry("EOI5", "86100"))
           .WordRecord(Join(Join({ControlWord(0, 3)}, kA),
                            Join({ControlWord(3, 5)}, RandomWords(5, 9)))),
       {},
       kLoadHeading + Copying("EOI5") + kEoi,
       "",
       {{"EOI5", FileOf(kA)}}},
      // Nothing after the EOI in its record belongs to the file; the
      // record after it is the next catalog entry.
      {"RecordAfterEoiIsTheNextEntry",
       Labelled()
           .WordRecord(SelfContainedEntry("ONE", kA))
           .WordRecord(SelfContainedEntry("TWO", kB)),
       {},
       kLoadHeading + Copying("ONE") + kEoi + Copying("TWO") + kEoi,
       "",
       {{"ONE", FileOf(kA)}, {"TWO", FileOf(kB)}}},
      {"FirstControlWordAfterL0Words",
       Labelled().WordRecord(entryOf20).WordRecord({ControlWord(3, 0)}),
       {},
       kLoadHeading + Copying("TWENTY") + kEoi,
       "",
       {{"TWENTY", FileOf(Slice(entryOf20, 7, 20))}}},
      // L0 = 19 in a record of 20 words: the first control word is word 0
      // of the next record.
      {"L0ReachingTheRecordEnd",
       Labelled()
           .WordRecord(EntryOfTwentyWords(19))
           .WordRecord(Join(Join({ControlWord(0, 1)}, kC),
                            {ControlWord(3, 0)})),
       {},
       kLoadHeading + Copying("TWENTY") + kEoi,
       "",
       {{"TWENTY", FileOf(kC)}}},
      // A block that ends with its record is written before the next record
      // is read, whose word 0 is the next control word; an empty block is
      // followed by the word after it.
      {"BlocksEndingWithTheirRecord",
       Labelled()
           .WordRecord(CatalogEntry("ENDS", "86100"))
           .WordRecord(Join({ControlWord(0, 3)}, kA))
           .WordRecord(Join(Join({ControlWord(1, 0), ControlWord(2, 2)}, kB),
                            {ControlWord(0, 1), kC[0], ControlWord(3, 0)})),
       {},
       kLoadHeading + Copying("ENDS") + kEoi,
       "",
       {{"ENDS", FileOf(Join(Join(kA, kB), kC))}}},
      // A block never reaches past its record: of L = 511 only the words the
      // record holds are written, and the chain goes on at word 0 of the
      // next record.
      {"BlockLongerThanItsRecord",
       Labelled()
           .WordRecord(CatalogEntry("LONG", "86100"))
           .WordRecord(Join({ControlWord(0, 511)}, kA))
           .WordRecord(Join(Join({ControlWord(0, 2)}, kB),
                            {ControlWord(3, 0)})),
       {},
       kLoadHeading + Copying("LONG") + kEoi,
       "",
       {{"LONG", FileOf(Join(kA, kB))}}},
      {"TapeEndsMidChain",
       [] {
         TapeWriter tape = Labelled();
         return Unfinished(tape, "CUT", kA);
       }(),
       {},
       kLoadHeading + Copying("CUT"),
       "",
       {{"CUT", FileOf(kA)}}},
      {"TapeEndsInsideARecordMidChain",
       [] {
         TapeWriter tape = Labelled();
         return Unfinished(tape, "CUT", kA).Header(80).Raw(Bytes(10, 0));
       }(),
       {},
       kLoadHeading + Copying("CUT"),
       "vormix: TAPE: reading stopped at byte 638, record 7: the image ends inside a record\n",
       {{"CUT", FileOf(kA)}}},
      // A damaged record ends the file being restored, and the restore goes
      // on with the record after it.
      {"TrailerMismatchMidChain",
       [] {
         TapeWriter tape = Labelled();
         return Unfinished(tape, "CUT", kA)
             .RecordWithTrailer(WordsToBytes({ControlWord(0, 1), 7,
                                              ControlWord(3, 0)}),
                                99)
             .PermanentFile("NEXT", "86100", kB);
       }(),
       {},
       kLoadHeading + Copying("CUT") +
           "*** Error: header len=23; trailer byte len=99\n" +
           Copying("NEXT") + kEoi,
       "",
       {{"CUT", FileOf(kA)}, {"NEXT", FileOf(kB)}}},
      // While looking for an entry a damaged record ends the restore.
      {"TrailerMismatchBetweenFiles",
       Labelled()
           .PermanentFile("FIRST", "86100", kA)
           .RecordWithTrailer(Bytes(16, 0), 99)
           .PermanentFile("SECOND", "86100", kB),
       {},
       kLoadHeading + Copying("FIRST") + kEoi +
           "*** Error: header len=16; trailer byte len=99\n",
       "vormix: TAPE: reading stopped at byte 654, record 8: the trailer differs from the "
       "header; -r reads on past damage\n",
       {{"FIRST", FileOf(kA)}}},
      // A name that this run has created already is never emptied: the
      // next entry of that name goes to the first NAME.n not yet created.
      {"SameNameThreeTimes",
       Labelled()
           .PermanentFile("THRICE", "86100", kLong)
           .PermanentFile("THRICE", "86100", kB)
           .PermanentFile("THRICE", "86100", kC),
       {},
       kLoadHeading + Copying("THRICE") + kEoi + Copying("THRICE") +
           Duplicate("THRICE.1") + kEoi + Copying("THRICE") +
           Duplicate("THRICE.2") + kEoi,
       "",
       {{"THRICE", FileOf(kLong)},
        {"THRICE.1", FileOf(kB)},
        {"THRICE.2", FileOf(kC)}}},
      // Duplicates are judged on the names this run created: an entry
      // named like a NAME.n already created is itself a duplicate, and "/"
      // in a name counts as the "_" of its disk name.
      {"DuplicatesOfTheDiskName",
       Labelled()
           .PermanentFile("A/B", "86100", kA)
           .PermanentFile("A/B", "86100", kB)
           .PermanentFile("A/B.1", "86100", kC),
       {},
       kLoadHeading + Copying("A/B") + kEoi + Copying("A/B") +
           Duplicate("A_B.1") + kEoi + Copying("A/B.1") +
           Duplicate("A_B.1.1") + kEoi,
       "",
       {{"A_B", FileOf(kA)}, {"A_B.1", FileOf(kB)}, {"A_B.1.1", FileOf(kC)}}},
      {"BlankInsideTheName",
       Labelled().PermanentFile("MY FILE", "86100", kA),
       {},
       kLoadHeading + Copying("MY FILE") + kEoi,
       "",
       {{"MY FILE", FileOf(kA)}}},
      // The files that do not match are passed over record by record.
      {"MaskSelects",
       Labelled()
           .PermanentFile("ALPHA", "86100", kA)
           .PermanentFile("BRAVO", "86100", kLong, 100)
           .PermanentFile("GAMMA", "86100", kC),
       {"-m", "*a"},
       kLoadHeading + Copying("ALPHA") + kEoi + Copying("GAMMA") + kEoi,
       "",
       {{"ALPHA", FileOf(kA)}, {"GAMMA", FileOf(kC)}}},
      {"MaskMatchingNothing",
       Labelled().PermanentFile("ALPHA", "86100", kA),
       {"-m", "B*"},
       kLoadHeading,
       "vormix: no permanent file matches B*\n",
       {}},
      {"OnlyLabels", Labelled(), {}, kLoadHeading, "", {}},
      {"EmptyImage", TapeWriter(), {}, "", "vormix: TAPE: record 1 is not a VOL1 label; this may not be a dump tape\n", {}},
      // Without an EOI the chain runs into the next catalog entry and takes
      // its word 0 (flag 0, L0 = 31) for a control word: that entry's words
      // and blocks go into the open file, and it is not restored itself.
      {"ChainRunsIntoTheNextEntry",
       [] {
         TapeWriter tape = Labelled();
         return Unfinished(tape, "OPEN", kA).PermanentFile("SWALLOWED",
                                                           "86100", kB);
       }(),
       {},
       kLoadHeading + Copying("OPEN") + kEoi,
       "",
       {{"OPEN",
         FileOf(Join(Join(kA, Slice(CatalogEntry("SWALLOWED", "86100"), 1,
                                    32)),
                     kB))}}},
      // The same with the EOI flag in that entry's word 0: the chain ends
      // there, and the search goes on with the record after the entry.
      {"ChainEndsAtAnEntryWithTheEoiFlag",
       [] {
         TapeWriter tape = Labelled();
         Words entry = CatalogEntry("SKIPPED", "86100");
         entry[0] |= ControlWord(3, 0, 0);
         Unfinished(tape, "OPEN", kA).WordRecord(entry);
         return tape.WordRecord(Join({ControlWord(0, 2)}, kB))
             .WordRecord({ControlWord(3, 0)})
             .PermanentFile("LAST", "86100", kC);
       }(),
       {},
       kLoadHeading + Copying("OPEN") + kEoi + Copying("LAST") + kEoi,
       "",
       {{"OPEN", FileOf(kA)}, {"LAST", FileOf(kC)}}},
  };
  const std::string onceThenAfter =
      kLoadHeading + Copying("ONCE") + kEoi + Copying("AFTER") + kEoi;
  const std::string endedThenAfter =
      kLoadHeading + Copying("ENDED") + Copying("AFTER") + kEoi;
  for (const Wordless& wordless : kWordless) {
    // Between files: the entry before is neither restored nor listed a
    // second time.
    TapeWriter between = Labelled();
    between.WordRecord(SelfContainedEntry("ONCE", kA));
    wordless.append(between);
    wordless.append(between);
    between.PermanentFile("AFTER", "86100", kB);
    cases.push_back({std::string("WordlessRecordBetweenFiles") + wordless.label,
                     between,
                     {},
                     onceThenAfter,
                     "",
                     {{"ONCE", FileOf(kA)}, {"AFTER", FileOf(kB)}}});
    // Within a chain: it ends the file like a record that cannot be read,
    // and the search for entries goes on after it.
    TapeWriter within = Labelled();
    Unfinished(within, "ENDED", kA);
    wordless.append(within);
    within.WordRecord(Join(Join({ControlWord(0, 1)}, kC), {ControlWord(3, 0)}))
        .PermanentFile("AFTER", "86100", kB);
    cases.push_back({std::string("WordlessRecordWithinAChain") + wordless.label,
                     within,
                     {},
                     endedThenAfter,
                     "",
                     {{"ENDED", FileOf(kA)}, {"AFTER", FileOf(kB)}}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tapes, RestoreTest, testing::ValuesIn(RestoreCases()),
                         CaseName);

// ------------------------------------------------------ hostile names

struct HostileCase {
  std::string label;
  std::string name;      // on the tape
  std::string link;      // a symbolic link at the name, to root/link
  std::string diskName;  // where the data go; empty: nowhere
  std::string message;   // the error line, if any
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.label; }

class HostileNameTest : public DumpTapeTest,
                        public testing::WithParamInterface<HostileCase> {};

// The file after the hostile one is restored as usual, and nothing is
// written outside work/ (DumpTapeTest checks that on tear-down).
TEST_P(HostileNameTest, StaysInTheWorkingDirectory) {
  const HostileCase& c = GetParam();
  const std::string target = root_.File(c.link);
  if (!c.link.empty()) {
    if (!MakeLink(target, work_ + "/" + c.name)) GTEST_SKIP() << kNoLink;
  }
  const RunResult run = Run(Labelled()
                                .PermanentFile(c.name, "86100", kA)
                                .PermanentFile("NEXT", "86100", kB),
                            "pfload");
  EXPECT_EQ(run.out, kLoadHeading + Copying(c.name) + c.message + kEoi +
                         Copying("NEXT") + kEoi);
  EXPECT_EQ(run.status, c.diskName.empty() ? 3 : 0);
  EXPECT_EQ(run.err, "");

  std::map<std::string, std::string> expected = {{"NEXT", FileOf(kB)}};
  if (!c.diskName.empty()) expected[c.diskName] = FileOf(kA);
  if (c.link.empty()) {
    EXPECT_EQ(Restored(), expected);
    return;
  }
  expected[c.name] = ReadFile(target);  // what the link leads to, if any
  EXPECT_EQ(Restored(), expected);
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(
      std::filesystem::u8path(work_ + "/" + c.name))));
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileNameTest,
    testing::Values(HostileCase{"SlashInside", "A/B", "", "A_B", ""},
                    HostileCase{"ParentDirectory", "../X", "", ".._X", ""},
                    HostileCase{"RootThenParent", "/../X", "", "_.._X", ""},
                    HostileCase{"SlashAlone", "/", "", "_", ""},
                    HostileCase{"Dot", ".", "", "",
                                "*** Error: cannot create .: error 21\n"},
                    HostileCase{"DotDot", "..", "", "",
                                "*** Error: cannot create ..: error 21\n"},
                    HostileCase{"Empty", "", "", "",
                                "*** Error: cannot create : error 2\n"},
                    HostileCase{"LinkToAFileOutside", "LINK", "KEEP", "",
                                "*** Error: cannot create LINK: error " +
                                    std::to_string(ELOOP) + "\n"},
                    // Followed, the link would create NEW beside work/.
                    HostileCase{"LinkToNothingOutside", "DANGLING", "NEW", "",
                                "*** Error: cannot create DANGLING: error " +
                                    std::to_string(ELOOP) + "\n"}),
    [](const testing::TestParamInfo<HostileCase>& info) {
      return info.param.label;
    });

// The names that are no file's name are refused with the same error
// number on every system, whether -k or -C is given or not.
TEST_F(DumpTapeTest, NamesThatAreNoFileGetOneErrorWhateverTheOptions) {
  const std::vector<std::vector<std::string>> optionSets = {
      {}, {"-k"}, {"-C", work_}, {"-k", "-C", work_}};
  for (const std::vector<std::string>& options : optionSets) {
    const RunResult run = Run(Labelled()
                                  .PermanentFile("", "86100", kA)
                                  .PermanentFile(".", "86100", kA)
                                  .PermanentFile("..", "86100", kA),
                              "pfload", options);
    EXPECT_EQ(run.out, kLoadHeading + Copying("") +
                           "*** Error: cannot create : error 2\n" + kEoi +
                           Copying(".") +
                           "*** Error: cannot create .: error 21\n" + kEoi +
                           Copying("..") +
                           "*** Error: cannot create ..: error 21\n" + kEoi)
        << options.size();
    EXPECT_EQ(run.status, 3);
  }
  EXPECT_TRUE(Restored().empty());
}

// The tape image read is never emptied by a file restored from it: not
// when a name on the tape is the image's own name in the working
// directory, nor through a hard link to the image.
TEST_F(DumpTapeTest, TapeImageIsNeverReplaced) {
  TapeWriter tape = Labelled()
                        .PermanentFile("TAPE", "86100", kA)
                        .PermanentFile("LINK", "86100", kC)
                        .PermanentFile("NEXT", "86100", kB);
  ASSERT_TRUE(tape.WriteTo(root_.File("tape.tap")));
  ASSERT_TRUE(tape.WriteTo(work_ + "/TAPE"));
  std::error_code linked;
  std::filesystem::create_hard_link(std::filesystem::u8path(work_ + "/TAPE"),
                                    std::filesystem::u8path(work_ + "/LINK"),
                                    linked);
  ASSERT_FALSE(linked) << linked.message();
  RunOptions options;
  options.cwd = work_;
  const RunResult run = RunVormix({"-a", "pfload", "TAPE"}, options);
  EXPECT_EQ(run.out, kLoadHeading + Copying("TAPE") +
                         "*** Error: cannot create TAPE: error 16\n" + kEoi +
                         Copying("LINK") +
                         "*** Error: cannot create LINK: error 16\n" + kEoi +
                         Copying("NEXT") + kEoi);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "");
  const std::string image(tape.bytes().begin(), tape.bytes().end());
  EXPECT_EQ(Restored(),
            (std::map<std::string, std::string>{
                {"LINK", image}, {"NEXT", FileOf(kB)}, {"TAPE", image}}));
}

// ------------------------------------------------------ failed writes

struct LimitCase {
  const char* label;
  size_t words;  // of the file that meets the limit
  long limit;    // bytes
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.label; }

class FileSizeLimitTest : public DumpTapeTest,
                          public testing::WithParamInterface<LimitCase> {};

// The file keeps the bytes up to the limit, the error is reported once
// while the file is restored or closed, and the next file is restored.
TEST_P(FileSizeLimitTest, ReportsTheFailedWriteOnceAndGoesOn) {
  if (kOnWindows) GTEST_SKIP() << "Windows has no file-size limit";
  const LimitCase& c = GetParam();
  const Words big = RandomWords(c.words, 11);
  RunOptions options;
  options.file_size_limit = c.limit;
  const RunResult run = Run(Labelled()
                                .PermanentFile("BIG", "86100", big)
                                .PermanentFile("SMALL", "86100", kB),
                            "pfload", {}, options);
  const std::string error = "*** Error: cannot write BIG: error 27\n";
  const size_t at = run.out.find(error);
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(error, at + 1), std::string::npos) << run.out;
  EXPECT_GT(at, run.out.find(Copying("BIG")));
  EXPECT_LT(at, run.out.find(Copying("SMALL")));
  EXPECT_EQ(std::string(run.out).erase(at, error.size()),
            kLoadHeading + Copying("BIG") + kEoi + Copying("SMALL") + kEoi);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Restored(), (std::map<std::string, std::string>{
                            {"BIG", FileOf(big).substr(0, c.limit)},
                            {"SMALL", FileOf(kB)}}));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileSizeLimitTest,
    testing::Values(LimitCase{"FoundWhenClosed", 100, 500},
                    // More than the write buffer holds: found while the
                    // chain is walked, and not reported again on closing.
                    LimitCase{"FoundWhileWriting", 40000, 4096}),
    [](const testing::TestParamInfo<LimitCase>& info) {
      return std::string(info.param.label);
    });

// ------------------------------------------------ unwritable output

TEST_F(DumpTapeTest, ListingToAFullDeviceEndsWithStatus3) {
  RunOptions options;
  options.stdout_path = "/dev/full";
  const RunResult run = Run(FiveFiles(), "pflist", {}, options);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "vormix: cannot write standard output: error 28\n");
}

TEST_F(DumpTapeTest, RestoreToAFullDeviceEndsWithStatus3AndRestoresAll) {
  RunOptions options;
  options.stdout_path = "/dev/full";
  const RunResult run = Run(Labelled().PermanentFile("HELLO", "86100", kA),
                            "pfload", {}, options);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "vormix: cannot write standard output: error 28\n");
  EXPECT_EQ(Restored(),
            (std::map<std::string, std::string>{{"HELLO", FileOf(kA)}}));
}

// ------------------------------------------------------ pfcat

// The messages of a pfcat run are those of pfload, on standard error.
TEST_F(DumpTapeTest, CatWritesOnlyTheDataOnStandardOutput) {
  const RunResult run = Run(Labelled()
                                .PermanentFile("ALPHA", "86100", kA)
                                .PermanentFile("BRAVO", "86100", kLong, 100)
                                .PermanentFile("GAMMA", "86100", kC),
                            "pfcat", {"-m", "*a"});
  EXPECT_EQ(run.out, FileOf(kA) + FileOf(kC));
  EXPECT_EQ(run.err,
            kLoadHeading + Copying("ALPHA") + kEoi + Copying("GAMMA") + kEoi);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Restored().empty());
}

// The data of a file whose chain a damaged record cuts short, then the
// next file; the reader's message goes to standard error.
TEST_F(DumpTapeTest, CatReportsTheMismatchOnStandardError) {
  TapeWriter tape = Labelled();
  Unfinished(tape, "CUT", kA)
      .RecordWithTrailer(WordsToBytes({ControlWord(0, 1), 7}), 99)
      .PermanentFile("NEXT", "86100", kB);
  const RunResult run = Run(tape, "pfcat");
  EXPECT_EQ(run.out, FileOf(kA) + FileOf(kB));
  EXPECT_EQ(run.err, kLoadHeading + Copying("CUT") +
                         "*** Error: header len=15; trailer byte len=99\n" +
                         Copying("NEXT") + kEoi);
  EXPECT_EQ(run.status, 0);
}

TEST_F(DumpTapeTest, CatCannotOpenTheImageOnStandardError) {
  RunOptions options;
  options.cwd = work_;
  const RunResult run = RunVormix({"-a", "pfcat", "missing.tap"}, options);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Cannot open missing.tap: error 2\n");
  EXPECT_EQ(run.status, 2);
  ASSERT_TRUE(Labelled().WriteTo(root_.File("tape.tap")));
}

// A record marked bad in a file's chain: pfcat still writes the file's
// data, warns on standard error and ends with exit status 3.
TEST_F(DumpTapeTest, CatOfAFileWithABadRecordEndsWithStatus3) {
  TapeWriter tape = Labelled();
  tape.WordRecord(CatalogEntry("BAD", "86100"))
      .ClassRecord(8, WordsToBytes(Join({ControlWord(0, 3)}, kA)), true)
      .WordRecord({ControlWord(3, 0)})
      .PermanentFile("GOOD", "86100", kB);
  const RunResult run = Run(tape, "pfcat", {"-p"});
  EXPECT_EQ(run.out, FileOf(kA) + FileOf(kB));
  EXPECT_EQ(run.err, kLoadHeading + Copying("BAD") +
                         "*** Warning: record 6 is marked bad on the tape\n" +
                         kEoi + Copying("GOOD") + kEoi);
  EXPECT_EQ(run.status, 3);
}

TEST_F(DumpTapeTest, CatToAFullDeviceEndsWithStatus3) {
  RunOptions options;
  options.stdout_path = "/dev/full";
  const RunResult run =
      Run(Labelled().PermanentFile("HELLO", "86100", kA), "pfcat", {}, options);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, kLoadHeading + Copying("HELLO") + kEoi +
                         "vormix: cannot write standard output: error 28\n");
}

// ------------------------------------------------------ pflist -v

std::string Verified(const std::string& name, const std::string& date,
                     long long words, const std::string& suffix = "") {
  char count[16];
  std::snprintf(count, sizeof count, "%10lld", words);
  return name + std::string(40 - name.size(), ' ') + " " + date + " " + count +
         " words" + suffix + "\n";
}

// Files of every shape: several blocks, empty, cut short by a damaged
// record, and one whose chain runs on without an EOI into the next entry,
// which pfload then never restores on its own and so is not listed.
TapeWriter MixedFiles() {
  TapeWriter tape = Labelled();
  tape.PermanentFile("HELLO", "86120", kA)
      .PermanentFile("TABLES", "00060", kLong, 100)
      .PermanentFile("EMPTY", "84366", {});
  Unfinished(tape, "CUT", kB)
      .RecordWithTrailer(WordsToBytes({ControlWord(0, 1), 7}), 99);
  Unfinished(tape, "OPEN", kC).PermanentFile("SWALLOWED", "86100", kB);
  return tape.PermanentFile("LAST", "86100", kC);
}

TEST_F(DumpTapeTest, VerifiedListingGivesTheSizesThatPfloadRestores) {
  const TapeWriter tape = MixedFiles();
  const RunResult list = Run(tape, "pflist", {"-v"});
  EXPECT_EQ(list.out, kListHeading + Verified("HELLO", "1986-04-30", 3) +
                          Verified("TABLES", "2000-02-29", 600) +
                          Verified("EMPTY", "1984-12-31", 0) +
                          "*** Error: header len=15; trailer byte len=99\n" +
                          Verified("CUT", "1986-04-10", 2, " (no EOI flag)") +
                          Verified("OPEN", "1986-04-10", 1 + 31 + 2) +
                          Verified("LAST", "1986-04-10", 1));
  EXPECT_EQ(list.err, "");
  EXPECT_EQ(list.status, 3);

  const RunResult load = Run(tape, "pfload");
  const std::map<std::string, std::string> files = Restored();
  const std::map<std::string, size_t> words = {{"HELLO", 3}, {"TABLES", 600},
                                               {"EMPTY", 0}, {"CUT", 2},
                                               {"OPEN", 34}, {"LAST", 1}};
  ASSERT_EQ(files.size(), words.size());
  for (const auto& [name, count] : words) {
    ASSERT_EQ(files.count(name), 1u) << name;
    EXPECT_EQ(files.at(name).size(), 8 * count) << name;
  }
}

TEST_F(DumpTapeTest, VerifiedListingOfWholeFilesEndsWithStatus0) {
  const RunResult run = Run(Labelled()
                                .PermanentFile("ALPHA", "86100", kA)
                                .PermanentFile("BRAVO", "86100", kLong)
                                .PermanentFile("GAMMA", "86100", kC),
                            "pflist", {"-v", "-m", "*a"});
  EXPECT_EQ(run.out, kListHeading + Verified("ALPHA", "1986-04-10", 3) +
                         Verified("GAMMA", "1986-04-10", 1));
  EXPECT_EQ(run.status, 0);
}

// Walking the chains, the listing takes no record of data for an entry.
TEST_F(DumpTapeTest, VerifiedListingTakesNoDataRecordForAnEntry) {
  const RunResult run = Run(Labelled()
                                .WordRecord(CatalogEntry("REAL", "86001"))
                                .WordRecord({ControlWord(0, 2, 0), 1, 2})
                                .WordRecord({ControlWord(3, 0)}),
                            "pflist", {"-v"});
  EXPECT_EQ(run.out, kListHeading + Verified("REAL", "1986-01-01", 2));
  EXPECT_EQ(run.status, 0);
}

// A file that lacks its EOI flag at the very end of the image.
TEST_F(DumpTapeTest, VerifiedListingOfAFileCutByTheImageEnd) {
  TapeWriter tape = Labelled();
  const RunResult run = Run(Unfinished(tape, "CUT", kA), "pflist", {"-v"});
  EXPECT_EQ(run.out,
            kListHeading + Verified("CUT", "1986-04-10", 3, " (no EOI flag)"));
  EXPECT_EQ(run.status, 3);
}

// ------------------------------------------------------ -C and -k

TEST_F(DumpTapeTest, RestoresIntoTheDirectoryOfC) {
  ASSERT_TRUE(MakeDir(work_ + "/into"));
  const RunResult run = Run(Labelled()
                                .PermanentFile("HELLO", "86100", kA)
                                .PermanentFile("HELLO", "86100", kB),
                            "pfload", {"-C", "into"});
  EXPECT_EQ(run.out, kLoadHeading + Copying("HELLO") + kEoi + Copying("HELLO") +
                         Duplicate("HELLO.1") + kEoi);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ListDir(work_), std::vector<std::string>{"into"});
  EXPECT_EQ(ReadFile(work_ + "/into/HELLO"), FileOf(kA));
  EXPECT_EQ(ReadFile(work_ + "/into/HELLO.1"), FileOf(kB));
  EXPECT_EQ(ListDir(work_ + "/into"),
            (std::vector<std::string>{"HELLO", "HELLO.1"}));
}

// A directory that cannot be opened ends the run before the labels are
// read: no heading, no file.
TEST_F(DumpTapeTest, DirectoryOfCThatCannotBeOpened) {
  const TapeWriter tape = Labelled().PermanentFile("HELLO", "86100", kA);
  const RunResult missing = Run(tape, "pfload", {"-C", "missing"});
  EXPECT_EQ(missing.out, "Cannot open missing: error 2\n");
  EXPECT_EQ(missing.err, "");
  EXPECT_EQ(missing.status, 2);
  FILE* plain = std::fopen((work_ + "/plain").c_str(), "wb");
  ASSERT_NE(plain, nullptr);
  std::fclose(plain);
  const RunResult file = Run(tape, "pfload", {"-C", "plain"});
  EXPECT_EQ(file.out, "Cannot open plain: error 20\n");
  EXPECT_EQ(file.status, 2);
  EXPECT_EQ(Restored(), (std::map<std::string, std::string>{{"plain", ""}}));
}

// With -k no name that exists is replaced or touched, be it a file, a
// directory or a link; names the run creates are still mended, and other
// files restored, as text too.
TEST_F(DumpTapeTest, KeepReplacesNoExistingName) {
  FILE* old = std::fopen((work_ + "/OLD").c_str(), "wb");
  ASSERT_NE(old, nullptr);
  std::fputs("old", old);
  std::fclose(old);
  ASSERT_TRUE(SetModificationTime(work_ + "/OLD", 1000000000));
  // Where the system lets the test make no link, LINK is a file like OLD.
  if (!MakeLink("OLD", work_ + "/LINK")) {
    FILE* link = std::fopen((work_ + "/LINK").c_str(), "wb");
    ASSERT_NE(link, nullptr);
    std::fputs("old", link);
    std::fclose(link);
  }
  ASSERT_TRUE(MakeDir(work_ + "/DIR"));
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "-t display" : "word images");
    std::vector<std::string> extra = {"-k"};
    if (text) extra.insert(extra.end(), {"-t", "display"});
    const RunResult run =
        Run(Labelled()
                .PermanentFile("OLD", "86100", kA)
                .PermanentFile("LINK", "86100", kB)
                .PermanentFile("DIR", "86100", kB)
                .PermanentFile("NEW", "86100", TextLineWords({"C"}))
                .PermanentFile("NEW", "86100", TextLineWords({"A"})),
            "pfload", extra);
    const std::string set = text ? "display" : "";
    EXPECT_EQ(run.out, kLoadHeading + Copying("OLD", set) +
                           "*** Error: cannot create OLD: error 17\n" + kEoi +
                           Copying("LINK", set) +
                           "*** Error: cannot create LINK: error 17\n" + kEoi +
                           Copying("DIR", set) +
                           "*** Error: cannot create DIR: error 17\n" + kEoi +
                           Copying("NEW", set) + kEoi + Copying("NEW", set) +
                           Duplicate("NEW.1") + kEoi);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(ListDir(work_),
              (std::vector<std::string>{"DIR", "LINK", "NEW", "NEW.1", "OLD"}));
    EXPECT_TRUE(ListDir(work_ + "/DIR").empty());
    EXPECT_EQ(ReadFile(work_ + "/OLD"), "old");
    EXPECT_EQ(ReadFile(work_ + "/LINK"), "old");
    EXPECT_EQ(ReadFile(work_ + "/NEW"),
              text ? "C\n" : FileOf(TextLineWords({"C"})));
    EXPECT_EQ(ReadFile(work_ + "/NEW.1"),
              text ? "A\n" : FileOf(TextLineWords({"A"})));
    EXPECT_EQ(ModificationTime(work_ + "/OLD"), 1000000000);
    std::remove((work_ + "/NEW").c_str());
    std::remove((work_ + "/NEW.1").c_str());
  }
}

// Names that existed before the run are replaced as ever, so a restore
// run twice leaves the same files.
TEST_F(DumpTapeTest, SameRestoreTwiceGivesTheSameFiles) {
  const TapeWriter tape = Labelled()
                              .PermanentFile("TWICE", "86100", kA)
                              .PermanentFile("TWICE", "86100", kB)
                              .PermanentFile("OTHER", "86100", kC);
  const RunResult first = Run(tape, "pfload");
  const std::map<std::string, std::string> files = Restored();
  EXPECT_EQ(files,
            (std::map<std::string, std::string>{{"OTHER", FileOf(kC)},
                                                {"TWICE", FileOf(kA)},
                                                {"TWICE.1", FileOf(kB)}}));
  const RunResult second = Run(tape, "pfload");
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(Restored(), files);
}

// ------------------------------------------------------ modification times

time_t LocalMidnight(int year, int month, int day) {
  time_t when = -1;
  EXPECT_TRUE(vormix::LocalMidnight(year, month, day, &when));
  return when;
}

// A file takes its catalog date, at local midnight, once its last byte is
// written (BIG outgrows the write buffer); a date that is no day of its
// year, or not all digits, leaves the time of the restore. Files of one
// date in a row (APRILTOO, LETTERTOO) take the same time as the first.
TEST_F(DumpTapeTest, RestoredFilesTakeTheirCatalogDate) {
  const time_t before = std::time(nullptr);
  const RunResult run =
      Run(Labelled()
              .PermanentFile("APRIL", "86120", kA)
              .PermanentFile("APRILTOO", "86120", kB)
              .PermanentFile("BIG", "00366", RandomWords(40000, 13))
              .PermanentFile("SIXTIES", "60001", kB)
              .PermanentFile("PASTYEAR", "86366", kC)
              .PermanentFile("DAYZERO", "86000", kC)
              .PermanentFile("LETTER", "8612A", kC)
              .PermanentFile("LETTERTOO", "8612A", kC),
          "pfload");
  const time_t after = std::time(nullptr);
  EXPECT_EQ(run.status, 0);
  for (const char* name : {"APRIL", "APRILTOO"}) {
    EXPECT_EQ(ModificationTime(work_ + "/" + name), LocalMidnight(1986, 4, 30))
        << name;
  }
  EXPECT_EQ(ModificationTime(work_ + "/BIG"), LocalMidnight(2000, 12, 31));
  EXPECT_EQ(ModificationTime(work_ + "/SIXTIES"), LocalMidnight(1960, 1, 1));
  for (const char* name : {"PASTYEAR", "DAYZERO", "LETTER", "LETTERTOO"}) {
    const time_t mtime = ModificationTime(work_ + "/" + name);
    EXPECT_GE(mtime, before) << name;
    EXPECT_LE(mtime, after) << name;
  }
}

// With -t auto a file is opened once its first blocks have chosen its
// set, some records after its catalog entry, whose bytes the reader has
// overwritten by then where it refilled its buffer between them: past the
// image's first 4 MiB, files of text whose choice waits for the end of
// their chains take their catalog dates all the same.
TEST_F(DumpTapeTest, FilesChosenAsTextAfterLaterReadsTakeTheirCatalogDates) {
  TapeWriter tape =
      Labelled().PermanentFile("FILLER", "86001", RandomWords(600000, 5));
  // Fewer words than settle a choice, in blocks of 16 words.
  const Words text = TextLineWords(std::vector<std::string>(
      100, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789"));
  ASSERT_LT(text.size(), 1024u);
  constexpr int kFiles = 100;
  for (int i = 1; i <= kFiles; ++i) {
    char yyddd[6];
    std::snprintf(yyddd, sizeof yyddd, "86%03d", i);
    tape.PermanentFile("TEXT" + std::to_string(i), yyddd, text, 16);
  }
  const RunResult run = Run(tape, "pfload", {"-t", "auto"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Day i of 1986 falls in January to April.
  const int kMonthDays[] = {31, 28, 31, 30};
  for (int i = 1; i <= kFiles; ++i) {
    int month = 0;
    int day = i;
    while (day > kMonthDays[month]) day -= kMonthDays[month++];
    EXPECT_EQ(ModificationTime(work_ + "/TEXT" + std::to_string(i)),
              LocalMidnight(1986, month + 1, day))
        << i;
  }
}

// A regular file already at a name, longer than the restored file or
// empty, holds exactly the restored bytes afterwards.
TEST_F(DumpTapeTest, ExistingFilesHoldOnlyTheRestoredBytes) {
  for (const auto& [name, size] :
       {std::pair<const char*, size_t>{"LONGER", 100000}, {"EMPTY", 0}}) {
    FILE* old = std::fopen((work_ + "/" + name).c_str(), "wb");
    ASSERT_NE(old, nullptr);
    const std::string bytes(size, 'x');
    std::fwrite(bytes.data(), 1, bytes.size(), old);
    std::fclose(old);
  }
  const RunResult run = Run(Labelled()
                                .PermanentFile("LONGER", "86120", kA)
                                .PermanentFile("EMPTY", "86120", kB),
                            "pfload");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Restored(), (std::map<std::string, std::string>{
                            {"EMPTY", FileOf(kB)}, {"LONGER", FileOf(kA)}}));
  EXPECT_EQ(ModificationTime(work_ + "/LONGER"), LocalMidnight(1986, 4, 30));
}

// ------------------------------------------------------ signals

// Files enough that the restore's messages outgrow the output buffer, so
// that standard output fails half-way through the restore.
std::string ManyFilesName(int i) {
  char name[41];
  std::snprintf(name, sizeof name, "FILE%036d", i);
  return name;
}

TapeWriter ManyFiles(int count) {
  TapeWriter tape = Labelled();
  for (int i = 0; i < count; ++i) {
    tape.WordRecord(SelfContainedEntry(ManyFilesName(i), kC));
  }
  return tape;
}

TEST_F(DumpTapeTest, RestoreGoesOnWhenStandardOutputHasNoReader) {
  constexpr int kFiles = 4000;
  RunOptions options;
  options.stdout_unread = true;
  const RunResult run = Run(ManyFiles(kFiles), "pfload", {}, options);
  EXPECT_EQ(run.err, "vormix: cannot write standard output: error 32\n");
  EXPECT_EQ(run.status, 3);
  const std::map<std::string, std::string> files = Restored();
  EXPECT_EQ(files.size(), size_t{kFiles});
  EXPECT_EQ(files.rbegin()->second, FileOf(kC));
}

// The dumps, the listing and pfcat end quietly, as filters do: on POSIX
// SIGPIPE ends them. Windows has no signals: the failed write is reported,
// as the restore's is.
TEST_F(DumpTapeTest, FiltersEndQuietlyWhenStandardOutputHasNoReader) {
  constexpr int kSigpipe = 13;
  const std::string failed = "vormix: cannot write standard output: error 32\n";
  RunOptions options;
  options.stdout_unread = true;
  // pfcat's messages all go out before its buffered output first meets
  // the closed pipe.
  std::string catMessages = kLoadHeading;
  for (int i = 0; i < 10; ++i) {
    catMessages += Copying(ManyFilesName(i)) + kEoi;
  }
  for (const auto& [action, err] :
       {std::pair<const char*, std::string>{"dumpraw", ""},
        {"dumpaf", ""},
        {"pflist", ""},
        {"pfcat", catMessages}}) {
    const RunResult run = Run(ManyFiles(10), action, {}, options);
    EXPECT_EQ(run.status, kOnWindows ? 3 : 128 + kSigpipe) << action;
    EXPECT_EQ(run.err, kOnWindows ? err + failed : err) << action;
  }
}

// A FIFO at a restored name whose reader goes away after the first bytes:
// the write fails once, and the restore goes on with the next file.
TEST_F(DumpTapeTest, RestoreGoesOnWhenAFifoLosesItsReader) {
  RunResult run;
  {
    const FifoReadOnce fifo(work_ + "/PIPE");
    if (!fifo.made()) GTEST_SKIP() << "Windows has no FIFOs";
    // More than the pipe holds: the restore waits for the reader, which
    // takes one part and goes.
    const Words big = RandomWords(20000, 12);
    run = Run(Labelled()
                  .PermanentFile("PIPE", "86100", big)
                  .PermanentFile("AFTER", "86100", kB),
              "pfload");
  }
  EXPECT_NE(run.out.find("*** Error: cannot write PIPE: error 32\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(work_ + "/AFTER"), FileOf(kB));
}

// ------------------------------------------------------ -t

// A word of five 12-bit characters, as 8/12 reads them.
Word60 TwelveBitWord(std::initializer_list<uint16_t> five) {
  Word60 word = 0;
  for (const uint16_t c : five) word = word << 12 | c;
  return word;
}

// The codes 00 to 77 in order, then 00 to the end of the word.
Words EveryCode() {
  std::vector<uint8_t> codes;
  for (int code = 0; code < 64; ++code) codes.push_back(code);
  return CodesToWords(codes);
}

std::vector<uint8_t> Then(std::vector<uint8_t> codes,
                          std::initializer_list<uint8_t> more) {
  codes.insert(codes.end(), more.begin(), more.end());
  return codes;
}

struct TextCase {
  std::string label;
  std::string charset;
  Words words;       // the file's data words
  std::string text;  // what pfload -t writes to the file, and pfcat -t out
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

class TextTest : public DumpTapeTest,
                 public testing::WithParamInterface<TextCase> {};

// Each case as one block, and as blocks of one word, each in a record of
// its own: a line, a 00 run or a 6/12 pair split across words is split
// across records too. pfload -t and pfcat -t give the same text.
TEST_P(TextTest, RestoresAndCopiesTheText) {
  const TextCase& c = GetParam();
  for (const uint32_t wordsPerBlock : {511u, 1u}) {
    SCOPED_TRACE(wordsPerBlock);
    const TapeWriter tape =
        Labelled().PermanentFile("TEXT", "86100", c.words, wordsPerBlock);
    const RunResult load = Run(tape, "pfload", {"-t", c.charset});
    EXPECT_EQ(load.out, kLoadHeading + Copying("TEXT", c.charset) + kEoi);
    EXPECT_EQ(load.status, 0);
    EXPECT_EQ(Restored(),
              (std::map<std::string, std::string>{{"TEXT", c.text}}));
    const RunResult cat = Run(tape, "pfcat", {"-t", c.charset});
    EXPECT_EQ(cat.out, c.text);
    EXPECT_EQ(cat.err, kLoadHeading + Copying("TEXT", c.charset) + kEoi);
    EXPECT_EQ(cat.status, 0);
    std::remove((work_ + "/TEXT").c_str());
  }
}

const std::string kEveryPair76 =
    std::string("abcdefghijklmnopqrstuvwxyz{|}~\x7f") + '\0' + "\x1f";

std::vector<TextCase> TextCases() {
  const std::vector<uint8_t> nine = TextCodes("ABCDEFGHI");
  std::vector<uint8_t> pairs;
  for (int code = 001; code <= 040; ++code)
    pairs.insert(pairs.end(), {076, static_cast<uint8_t>(code)});
  pairs.insert(pairs.end(), {076, 077, 074, 001, 074, 002, 074, 004, 074, 007});
  return {
      {"EmptyFile", "display", {}, ""},
      {"LinesOf8To10Characters", "display",
       TextLineWords({"ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJ", "AB"}),
       "ABCDEFGH\nABCDEFGHI\nABCDEFGHIJ\nAB\n"},
      {"EmptyLines", "display", TextLineWords({"FIRST", "", "", "LAST", ""}),
       "FIRST\n\n\nLAST\n\n"},
      {"NoFinalLineEnd", "display",
       Join(TextLineWords({"ONE"}), CodesToWords(TextCodes("LAST=WORD."))),
       "ONE\nLAST=WORD.\n"},
      {"NoFinalLineEndAfterA00", "display", CodesToWords(nine), "ABCDEFGHI\n"},
      // Colons are 00: inside a line they stay, at its end they go, with
      // the whole run that reaches back into the word before.
      {"ColonsInsideAndAtTheEndOfALine", "display",
       TextLineWords({"TIME 12:30", "A:B::"}), "TIME 12:30\nA:B\n"},
      {"ColonRunReachingBackAWord", "display",
       Join(CodesToWords(Then(nine, {0})), {0}), "ABCDEFGHI\n"},
      {"EveryDisplayCode", "display", EveryCode(),
       ":ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]%\"_!&'?<>@\\^;\n"},
      {"EveryDisplay63Code", "display63", EveryCode(),
       " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]:\"_!&'?<>@\\^;\n"},
      // In the 63-character set 00 is a blank, dropped at a line's end
      // like any 00, and 63 the colon, which stays.
      {"Display63BlanksAndColons", "display63",
       CodesToWords({001, 000, 002, 063, 000, 000}), "A B:\n"},
      {"SixTwelveLowerCase", "6/12", TextLineWords({"Hello, World", "x"}),
       "Hello, World\nx\n"},
      {"SixTwelveEveryPair", "6/12", CodesToWords(pairs),
       kEveryPair76 + "@^:`\n"},
      // 74 04 is a colon that a line's end keeps.
      {"SixTwelveColonEndingALine", "6/12", CodesToWords({001, 074, 004}),
       "A:\n"},
      {"SixTwelvePairsSplitAcrossWords", "6/12",
       CodesToWords(
           Then(nine, {076, 001, 074, 004, 1, 2, 3, 4, 5, 6, 7, 074, 007})),
       "ABCDEFGHIa:ABCDEFG`\n"},
      // 74 before no pair code, 76 before 00 and either as the last
      // character of a line or of the file is written alone, and the code
      // after it is read afresh.
      {"SixTwelveLoneEscapes", "6/12",
       Join(Join(CodesToWords({074, 003, 074, 076, 001, 076, 000, 005, 074}),
                 {0}),
            CodesToWords(Then(nine, {076}))),
       "@C@a^:E@\nABCDEFGHI^\n"},
      {"SixTwelveEscapeEndingAWordThenALineEnd", "6/12",
       Join(CodesToWords(Then(nine, {076})), {0}), "ABCDEFGHI^\n"},
      {"SixTwelveOtherCodesAsDisplay", "6/12", EveryCode(),
       ":ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= "
       ",.#[]%\"_!&'?<>@\\\x1f\n"},
      // 8/12: the low 8 bits of each nonzero character; a zero last
      // character of a word is the line end, other zeros are nothing.
      {"EightTwelveLines",
       "8/12",
       {TwelveBitWord({'H', 'e', 'l', 'l', 'o'}),
        TwelveBitWord({',', ' ', 0, 'w', 'o'}),
        TwelveBitWord({'r', 'l', 'd', 0, 0}), TwelveBitWord({0, 0, 0, 0, 0}),
        TwelveBitWord({0x141, 0xF42, 0, 0, 0})},
       "Hello, world\n\nAB\n"},
      {"EightTwelveNoFinalLineEnd",
       "8/12",
       {TwelveBitWord({'H', 'i', '!', '!', '!'})},
       "Hi!!!"},
  };
}

INSTANTIATE_TEST_SUITE_P(Charsets, TextTest, testing::ValuesIn(TextCases()),
                         [](const testing::TestParamInfo<TextCase>& info) {
                           return info.param.label;
                         });

// pfcat -t ends each file's text on its own: a last line without its line
// end gets one before the next file's text. The reader's mismatch message
// goes to standard error.
TEST_F(DumpTapeTest, TextCatEndsEveryFileAndReportsOnStandardError) {
  TapeWriter tape = Labelled();
  tape.PermanentFile("OPEN", "86100", CodesToWords(TextCodes("OPEN LINE.")));
  Unfinished(tape, "CUT", TextLineWords({"CUT", "SHORT"}))
      .RecordWithTrailer(WordsToBytes({ControlWord(0, 1), 7}), 99)
      .PermanentFile("NEXT", "86100", TextLineWords({"NEXT"}));
  const RunResult run = Run(tape, "pfcat", {"-t", "display"});
  EXPECT_EQ(run.out, "OPEN LINE.\nCUT\nSHORT\nNEXT\n");
  EXPECT_EQ(run.err, kLoadHeading + Copying("OPEN", "display") + kEoi +
                         Copying("CUT", "display") +
                         "*** Error: header len=15; trailer byte len=99\n" +
                         Copying("NEXT", "display") + kEoi);
  EXPECT_EQ(run.status, 0);
}

// pfcat writes, with and without -t, exactly what pfload writes into the
// files, one file after another in tape order: files of every shape,
// cut short, without EOI, run into the next entry.
TEST_F(DumpTapeTest, CatWritesWhatPfloadRestores) {
  const TapeWriter tape = MixedFiles();
  const std::vector<std::string> order = {"HELLO", "TABLES", "EMPTY",
                                          "CUT",   "OPEN",   "LAST"};
  for (const std::vector<std::string>& text : {std::vector<std::string>{},
                                               {"-t", "display"},
                                               {"-t", "6/12"},
                                               {"-t", "8/12"}}) {
    SCOPED_TRACE(text.empty() ? "word images" : text[1]);
    const RunResult load = Run(tape, "pfload", text);
    std::string restored;
    for (const std::string& name : order) {
      restored += ReadFile(work_ + "/" + name);
      std::remove((work_ + "/" + name).c_str());
    }
    EXPECT_TRUE(Restored().empty());
    const RunResult cat = Run(tape, "pfcat", text);
    EXPECT_EQ(cat.out, restored);
    EXPECT_EQ(cat.err, load.out);
    EXPECT_EQ(cat.status, 0);
  }
}

TEST_F(DumpTapeTest, UnknownCharsetIsRefusedBeforeTheImageIsRead) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"-t", "ascii"}, {"-t", "DISPLAY"}, {"-t"}}) {
    const RunResult run =
        Run(Labelled().PermanentFile("HELLO", "86100", kA), "pfload", extra);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "vormix: -t takes one of: display, display63, 6/12, 8/12, "
              "auto\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Restored().empty());
  }
}

// Three entries of one name, as text into the directory of -C: each its
// own file with its own text and its own catalog date; a second run
// replaces them and gives the same files.
TEST_F(DumpTapeTest, DuplicateNamesAsTextIntoTheDirectoryOfC) {
  ASSERT_TRUE(MakeDir(work_ + "/into"));
  const TapeWriter tape =
      Labelled()
          .PermanentFile("PROG", "86120", TextLineWords({"FIRST"}))
          .PermanentFile("PROG", "99060", TextLineWords({"SECOND"}))
          .PermanentFile("PROG", "00060", TextLineWords({"THIRD"}));
  const std::string out = kLoadHeading + Copying("PROG", "display") + kEoi +
                          Copying("PROG", "display") + Duplicate("PROG.1") +
                          kEoi + Copying("PROG", "display") +
                          Duplicate("PROG.2") + kEoi;
  for (int run = 0; run < 2; ++run) {
    const RunResult load = Run(tape, "pfload", {"-t", "display", "-C", "into"});
    EXPECT_EQ(load.out, out);
    EXPECT_EQ(load.status, 0);
    EXPECT_EQ(ListDir(work_), std::vector<std::string>{"into"});
    EXPECT_EQ(ListDir(work_ + "/into"),
              (std::vector<std::string>{"PROG", "PROG.1", "PROG.2"}));
    const struct {
      const char* name;
      const char* text;
      time_t modified;
    } files[] = {{"PROG", "FIRST\n", LocalMidnight(1986, 4, 30)},
                 {"PROG.1", "SECOND\n", LocalMidnight(1999, 3, 1)},
                 {"PROG.2", "THIRD\n", LocalMidnight(2000, 2, 29)}};
    for (const auto& file : files) {
      const std::string path = work_ + "/into/" + file.name;
      EXPECT_EQ(ReadFile(path), file.text);
      EXPECT_EQ(ModificationTime(path), file.modified) << file.name;
    }
  }
}

// When the name NAME.1 that a duplicate would take cannot be created (a
// directory, a symbolic link, a file that -k keeps, the tape image), the
// file goes to the next name that can be, NAME.2; NAME.1 is reported
// once, left as it was, and not tried again for the next duplicate. Every
// file is restored, so the run ends with status 0.
TEST_F(DumpTapeTest, DuplicatesPassOverANameThatCannotBeCreated) {
  const TapeWriter tape = Labelled()
                              .PermanentFile("THRICE", "86100", kA)
                              .PermanentFile("THRICE", "86100", kB)
                              .PermanentFile("THRICE", "86100", kC);
  const std::string image(tape.bytes().begin(), tape.bytes().end());
  const std::string taken = work_ + "/THRICE.1";
  const struct {
    const char* label;
    int error;
    bool keep;
    std::function<bool()> put;  // puts the obstacle at THRICE.1
  } cases[] = {
      {"directory", EISDIR, false, [&] { return MakeDir(taken); }},
      {"link", ELOOP, false, [&] { return MakeLink("elsewhere", taken); }},
      {"kept file", EEXIST, true, [&] { return tape.WriteTo(taken); }},
      {"tape image", EBUSY, false,
       [&] {
         std::error_code error;
         std::filesystem::create_hard_link(
             std::filesystem::u8path(root_.File("tape.tap")),
             std::filesystem::u8path(taken), error);
         return !error;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::string& name : ListDir(work_)) {  // the last case's
      std::error_code error;
      ASSERT_TRUE(std::filesystem::remove(
          std::filesystem::u8path(work_ + "/" + name), error));
    }
    ASSERT_TRUE(tape.WriteTo(root_.File("tape.tap")));
    const bool put = c.put();
    if (!put && c.error == ELOOP) continue;  // kNoLink
    ASSERT_TRUE(put);
    const RunResult run = Run(
        tape, "pfload",
        c.keep ? std::vector<std::string>{"-k"} : std::vector<std::string>{});
    EXPECT_EQ(run.out,
              kLoadHeading + Copying("THRICE") + kEoi + Copying("THRICE") +
                  "*** Error: cannot create THRICE.1: error " +
                  std::to_string(c.error) + "\n" + Duplicate("THRICE.2") +
                  kEoi + Copying("THRICE") + Duplicate("THRICE.3") + kEoi);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ListDir(work_),
              (std::vector<std::string>{"THRICE", "THRICE.1", "THRICE.2",
                                        "THRICE.3"}));
    EXPECT_EQ(ReadFile(work_ + "/THRICE"), FileOf(kA));
    EXPECT_EQ(ReadFile(work_ + "/THRICE.2"), FileOf(kB));
    EXPECT_EQ(ReadFile(work_ + "/THRICE.3"), FileOf(kC));
    const std::filesystem::file_status status =
        std::filesystem::symlink_status(std::filesystem::u8path(taken));
    EXPECT_EQ(std::filesystem::is_directory(status), c.error == EISDIR);
    EXPECT_EQ(std::filesystem::is_symlink(status), c.error == ELOOP);
    if (std::filesystem::is_regular_file(status)) {
      EXPECT_TRUE(ReadFile(taken) == image);
    }
  }
}

}  // namespace
}  // namespace vormix
