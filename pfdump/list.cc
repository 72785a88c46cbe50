#include "pfdump/list.h"

#include "pfdump/chain_walk.h"
#include "pfdump/disk_names.h"

namespace vormix {

DumpTapeResult ListPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const char* mask, bool verify,
                                  DumpReport& report) {
  DumpTapeResult result;
  WordBuffer buffer;
  report.Heading(labels);

  DiskNames diskNames;
  for (;;) {
    char name[41];
    if (ReadMatchingEntry(tape, buffer, mask, name) !=
        ReadResult::kRecordRead) {
      return result;
    }
    ++result.matched_files;
    FileReport file = FileAtEntry(tape, buffer, name);
    file.disk_name = diskNames.GiveOut(name);
    if (verify) {
      DiscardWords nowhere;
      file.chain = WalkChain(tape, buffer, nowhere);
      file.walked = true;
      file.bytes = 8 * file.chain.words;
      if (!file.chain.eoi) ++result.incomplete_files;
    }
    report.FileDone(file);
  }
}

}  // namespace vormix
