#include "pfdump/restore.h"

#include "pfdump/dump_tape.h"
#include "pfdump/label_date.h"
#include "pfdump/restored_file.h"

namespace vormix {
namespace {

// Follows a file's chain of blocks from its catalog entry, whose block
// length is blockLength, writing each block's data words into file. Ends at
// the EOI control word, or at a record that cannot be read or gives no
// words.
void WalkChain(TapeImage& tape, WordBuffer& buffer, int32_t blockLength,
               RestoredFile& file, Output& out) {
  int32_t e = 0;
  for (;;) {
    e += blockLength + 1;
    if (e >= buffer.count()) {
      // A record that cannot be read or gives no words ends the file.
      if (ReadPackedRecord(tape, buffer) != kRecordRead) return;
      if (buffer.count() == 0) return;
      e = 0;
    }
    const Word60 control = buffer.word(e);
    blockLength = BlockLength(control);
    if (BlockFlag(control) == kEoiFlag) {
      out.Printf("EOI flag encountered.\n");
      return;
    }
    // A block never reaches past its record.
    const int32_t last = e + blockLength < buffer.count() - 1
                             ? e + blockLength
                             : buffer.count() - 1;
    file.WriteWords(buffer.words() + e + 1, last - e);
  }
}

}  // namespace

int32_t RestorePermanentFiles(TapeImage& tape, const char* mask, int dirFd,
                              Output& out, int* failedFiles) {
  *failedFiles = 0;
  WordBuffer buffer;
  char vrn[7];
  char dateChars[6];
  char dateText[16];
  if (!ReadDumpLabels(tape, vrn, dateChars)) return 0;
  FormatLabelDate(dateChars, dateText);
  out.Printf("Loading from VRN %s, created %s\n", vrn, dateText);

  for (;;) {
    char name[41];
    const int result = ReadMatchingEntry(tape, buffer, mask, name);
    if (result != kRecordRead) return result;
    out.Printf("Copying %s\n", name);
    RestoredFile file(dirFd, name, tape, out);
    const int64_t entryRecord = tape.records_delivered();
    WalkChain(tape, buffer, BlockLength(buffer.word(0)), file, out);
    // A record marked bad in the entry or the chain spoils the file too.
    const bool bad = tape.last_bad_record() >= entryRecord;
    if (!file.Close() || bad) ++*failedFiles;
  }
}

}  // namespace vormix
