// Writes a small sample dump tape: four labels and a few permanent files,
// one of them a program's text in display code, one of binary words, one
// empty. With --padded, the same tape as a tape emulator writes it:
// odd-length records padded, an erase gap, a file whose block the drive
// marked bad, and the end-of-medium marker. With --damaged, the plain tape
// with a damaged record after the first file.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/tape_writer.h"

namespace {

enum class Kind { kPlain, kPadded, kDamaged };

vormix::TapeWriter SampleTape(Kind kind) {
  // A program's text as "-t display" reads it.
  const vormix::Words program =
      vormix::TextLineWords({"PROGRAM HELLO", "PRINT *, 'HELLO'", "END"});
  vormix::Words binary;
  for (vormix::Word60 w = 0; w < 600; ++w) binary.push_back(w * 0123456701);

  vormix::TapeWriter tape;
  if (kind == Kind::kPadded) tape.PadOddRecords();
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
      .TapeMark();
  if (kind == Kind::kPadded) tape.EndOfMedium();
  return tape;
}

}  // namespace

int main(int argc, char** argv) {
  Kind kind = Kind::kPlain;
  if (argc == 3 && std::strcmp(argv[1], "--padded") == 0) kind = Kind::kPadded;
  if (argc == 3 && std::strcmp(argv[1], "--damaged") == 0) {
    kind = Kind::kDamaged;
  }
  if (argc != 2 && kind == Kind::kPlain) {
    std::fprintf(stderr,
                 "usage: make_sample_tape [--padded | --damaged] output.tap\n");
    return 1;
  }
  const char* path = argv[argc - 1];
  if (!SampleTape(kind).WriteTo(path)) {
    std::perror(path);
    return 1;
  }
  return 0;
}
