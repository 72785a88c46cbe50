#include "pfdump/list.h"

#include "pfdump/chain_walk.h"
#include "pfdump/label_date.h"

namespace vormix {

DumpTapeResult ListPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const char* mask, bool verify, Output& out) {
  DumpTapeResult result;
  WordBuffer buffer;
  PrintDumpHeading(labels, "Dump of", out);

  for (;;) {
    char name[41];
    if (ReadMatchingEntry(tape, buffer, mask, name) !=
        ReadResult::kRecordRead) {
      return result;
    }
    ++result.matched_files;
    char dateChars[6];
    char dateText[16];
    GetCatalogDate(buffer, dateChars);
    FormatLabelDate(dateChars, dateText);
    if (!verify) {
      out.Printf("%-40s %s\n", name, dateText);
      continue;
    }
    DiscardWords nowhere;
    const ChainEnd end = WalkChain(tape, buffer, nowhere);
    if (!end.eoi) ++result.incomplete_files;
    out.Printf("%-40s %s %10lld words%s%s\n", name, dateText,
               static_cast<long long>(end.words),
               end.eoi ? "" : " (no EOI flag)",
               end.bad ? " (bad records)" : "");
  }
}

}  // namespace vormix
