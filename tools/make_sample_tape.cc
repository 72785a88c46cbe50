// Writes a small sample dump tape: four labels and a few permanent files,
// one of them a program's text in display code, one of binary words, one
// empty, then a letter in mixed case in 6/12 and notes in 8/12. With
// --padded, the same tape as a tape emulator writes it: odd-length records
// padded, an erase gap, a file whose block the drive marked bad, and the
// end-of-medium marker. With --damaged, the plain tape with a damaged
// record after the first file. With --padded-to-four, the plain tape with
// every record padded to a multiple of four bytes, as a site's tape reader
// writes it. With --format CONTAINER (tap-be, tpc, aws or p7b), the plain
// tape in that container, in p7b as 7-track frames. With --labelled, a
// tape of ANSI labels around a file of three records. With --same-names,
// the plain tape and then a second HELLO of other text. With --long-text,
// a dump tape of one file LONG of 100,000 display-code lines, each of its
// own length and number, and then a short file.
//
// Two tap images of many entries, for the page's tests: with --marks N, a
// record, N tape marks with a record between their halves, a record after
// them, then a record whose trailer differs from its header (where reading
// stops) and one more; with --tiny-records N, N records of 1 to 3 bytes, a
// tape mark, a damaged record and N more, and on standard output a line
// for each entry: "record OFFSET LENGTH", "mark OFFSET" or "damage OFFSET".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tape_writer.h"

namespace {

enum class Kind {
  kPlain,
  kPadded,
  kDamaged,
  kPaddedToFour,
  kLabelled,
  kSameNames,
  kLongText
};

vormix::TapeWriter LabelledTape() {
  vormix::TapeWriter tape;
  tape.Record(vormix::VolumeLabel("TAPE01", "SITE"))
      .Record(vormix::FileLabel("HDR1", "RESULTS", "RUN86", 1, 1, " 86123", 0))
      .TapeMark();
  for (int n = 1; n <= 3; ++n) {
    tape.WordRecord({vormix::DisplayWord("RESULT " + std::to_string(n))});
  }
  // A block count that the file's three records do not bear out.
  return tape.TapeMark()
      .Record(vormix::FileLabel("EOF1", "RESULTS", "RUN86", 1, 1, " 86123", 2))
      .TapeMark()
      .TapeMark();
}

// Line n (from 1) of LONG: its number, then 0 to 60 letters.
std::string LongTextLine(int n) {
  std::string line = "LINE " + std::to_string(n) + " ";
  for (int i = 0; i < n % 61; ++i) line += static_cast<char>('A' + i % 26);
  return line;
}

vormix::TapeWriter LongTextTape() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 100000; ++n) lines.push_back(LongTextLine(n));
  vormix::TapeWriter tape;
  tape.DumpLabels("LONG01", "86123")
      .PermanentFile("LONG", "86123", vormix::TextLineWords(lines))
      .PermanentFile("SHORT", "86123", vormix::TextLineWords({"AFTER IT"}))
      .TapeMark();
  return tape;
}

vormix::TapeWriter SampleTape(Kind kind, vormix::Container container) {
  if (kind == Kind::kLabelled) return LabelledTape();
  if (kind == Kind::kLongText) return LongTextTape();
  // A program's text as "-t display" reads it.
  const vormix::Words program =
      vormix::TextLineWords({"PROGRAM HELLO", "PRINT *, 'HELLO'", "END"});
  vormix::Words binary;
  for (vormix::Word60 w = 0; w < 600; ++w) binary.push_back(w * 0123456701);

  vormix::TapeWriter tape(container);
  if (kind == Kind::kPadded) tape.PadOddRecords();
  if (kind == Kind::kPaddedToFour) tape.PadRecordsTo(4);
  tape.DumpLabels("SAMPLE", "86123").PermanentFile("HELLO", "86120", program);
  if (kind == Kind::kDamaged) {
    tape.RecordWithTrailer(vormix::Bytes(20, 0x55), 0x55555555);
  }
  if (kind == Kind::kPadded) {
    tape.EraseGap()
        .WordRecord(vormix::CatalogEntry("BADREC", "86124"))
        .ClassRecord(8, vormix::WordsToBytes({vormix::ControlWord(0, 1), 7}),
                     true)
        .WordRecord({vormix::ControlWord(3, 0)});
  }
  tape.PermanentFile("TABLES", "86121", binary)
      .PermanentFile("EMPTY", "86122", {})
      .PermanentFile("LETTER", "86122",
                     vormix::TextLineWords(
                         {"Dear operator,", "please keep this tape.", "Ann"}))
      .PermanentFile("NOTES", "86123",
                     vormix::TwelveBitLineWords(
                         {"Tape SAMPLE, 5 files.", "Written in 1986."}));
  if (kind == Kind::kSameNames) {
    tape.PermanentFile(
        "HELLO", "86124",
        vormix::TextLineWords({"PROGRAM HELLO", "PRINT *, 'AGAIN'",
                               "PRINT *, 'AND AGAIN'", "END"}));
  }
  tape.TapeMark();
  if (kind == Kind::kPadded) tape.EndOfMedium();
  return tape;
}

vormix::TapeWriter MarksTape(long marks) {
  vormix::TapeWriter tape;
  tape.Record(vormix::Bytes(80, 0x41));
  for (long n = 0; n < marks / 2; ++n) tape.TapeMark();
  tape.Record(vormix::Bytes(3, 0x41));
  for (long n = marks / 2; n < marks; ++n) tape.TapeMark();
  return tape.Record(vormix::Bytes(5, 0x41))
      .RecordWithTrailer(vormix::Bytes(2, 0x41), 3)
      .Record(vormix::Bytes(7, 0x41));
}

// Record i of the tiny records, a length of 1 to 3, and its line.
void TinyRecord(vormix::TapeWriter& tape, long i, size_t length) {
  std::printf("record %zu %zu\n", tape.bytes().size(), length);
  tape.Record(vormix::Bytes(length, static_cast<uint8_t>(0x40 + i % 26)));
}

vormix::TapeWriter TinyRecordsTape(long half) {
  vormix::TapeWriter tape;
  for (long i = 0; i < half; ++i) {
    TinyRecord(tape, i, 1 + static_cast<size_t>(i % 3));
  }
  std::printf("mark %zu\n", tape.bytes().size());
  tape.TapeMark();
  std::printf("damage %zu\n", tape.bytes().size());
  tape.RecordWithTrailer(vormix::Bytes(2, 0), 3);
  for (long i = half; i < 2 * half; ++i) {
    TinyRecord(tape, i, 1 + static_cast<size_t>(i * 7 % 3));
  }
  return tape;
}

int Write(const vormix::TapeWriter& tape, const char* path) {
  if (tape.WriteTo(path)) return 0;
  std::perror(path);
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_sample_tape [--padded | --damaged | "
               "--padded-to-four | --labelled | --same-names | --long-text | "
               "--format CONTAINER | --marks N | --tiny-records N] "
               "output.tap\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  static const struct {
    const char* option;
    Kind kind;
  } kKinds[] = {{"--padded", Kind::kPadded},
                {"--damaged", Kind::kDamaged},
                {"--padded-to-four", Kind::kPaddedToFour},
                {"--labelled", Kind::kLabelled},
                {"--same-names", Kind::kSameNames},
                {"--long-text", Kind::kLongText}};
  Kind kind = Kind::kPlain;
  vormix::Container container = vormix::Container::kTap;
  const bool marks = argc == 4 && std::strcmp(argv[1], "--marks") == 0;
  if (marks || (argc == 4 && std::strcmp(argv[1], "--tiny-records") == 0)) {
    const long count = std::strtol(argv[2], nullptr, 10);
    if (count <= 0) return Usage();
    return Write(marks ? MarksTape(count) : TinyRecordsTape(count), argv[3]);
  }
  if (argc == 4 && std::strcmp(argv[1], "--format") == 0) {
    if (!vormix::ContainerNamed(argv[2], &container)) return Usage();
  } else if (argc == 3) {
    bool known = false;
    for (const auto& entry : kKinds) {
      if (std::strcmp(argv[1], entry.option) == 0) {
        kind = entry.kind;
        known = true;
      }
    }
    if (!known) return Usage();
  } else if (argc != 2) {
    return Usage();
  }
  return Write(SampleTape(kind, container), argv[argc - 1]);
}
