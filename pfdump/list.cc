#include "pfdump/list.h"

#include "pfdump/dump_tape.h"
#include "pfdump/label_date.h"
#include "pfdump/name_mask.h"

namespace vormix {

int32_t ListPermanentFiles(TapeImage& tape, const char* mask, Output& out) {
  WordBuffer buffer;
  char vrn[7];
  char dateChars[6];
  char dateText[16];
  if (!ReadDumpLabels(tape, vrn, dateChars)) return 0;
  FormatLabelDate(dateChars, dateText);
  out.Printf("Dump of VRN %s, created %s\n", vrn, dateText);

  for (;;) {
    const int result = ReadPackedRecord(tape, buffer);
    if (result != kRecordRead) return result;
    if (buffer.count() > WordBuffer::kCapacity) return 0;
    // A record without words (a tape mark, 1 to 7 bytes) is no entry.
    if (buffer.count() == 0 || !IsCatalogEntry(buffer.word(0))) continue;
    char name[41];
    GetTrimmedCatalogName(buffer, name);
    if (!MatchMask(mask, name)) continue;
    GetCatalogDate(buffer, dateChars);
    FormatLabelDate(dateChars, dateText);
    out.Printf("%-40s %s\n", name, dateText);
  }
}

}  // namespace vormix
