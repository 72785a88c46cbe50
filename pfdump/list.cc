#include "pfdump/list.h"

#include "pfdump/dump_tape.h"
#include "pfdump/label_date.h"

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
    char name[41];
    const int result = ReadMatchingEntry(tape, buffer, mask, name);
    if (result != kRecordRead) return result;
    GetCatalogDate(buffer, dateChars);
    FormatLabelDate(dateChars, dateText);
    out.Printf("%-40s %s\n", name, dateText);
  }
}

}  // namespace vormix
