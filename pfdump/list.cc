#include "pfdump/list.h"

#include "pfdump/label_date.h"

namespace vormix {

DumpTapeResult ListPermanentFiles(TapeImage& tape, const char* mask,
                                  Output& out) {
  DumpTapeResult result;
  WordBuffer buffer;
  if (!ReadDumpHeading(tape, "Dump of", out)) return result;

  for (;;) {
    char name[41];
    result.end = ReadMatchingEntry(tape, buffer, mask, name);
    if (result.end != kRecordRead) return result;
    char dateChars[6];
    char dateText[16];
    GetCatalogDate(buffer, dateChars);
    FormatLabelDate(dateChars, dateText);
    out.Printf("%-40s %s\n", name, dateText);
  }
}

}  // namespace vormix
