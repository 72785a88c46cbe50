/*
 * Lists the matching catalog entries by handing VisitMatchingEntries a callback that fills in each
 * FileReport and returns whether the file is whole.
 */
#include "pfdump/list.h"

#include "pfdump/chain_walk.h"
#include "pfdump/disk_names.h"

namespace vormix {

DumpTapeResult ListPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const char* mask, bool verify,
                                  DumpReport& report) {
  // Lives outside the callback, so one object gives out the names of the whole listing.
  DiskNames diskNames;
  return VisitMatchingEntries(tape, labels, mask, report,
                              [&](const RecordWords& entry, FileReport& file) {
                                file.disk_name = diskNames.GiveOut(file.name);
                                // No chain was walked, so nothing can be said against the file.
                                if (!verify) return true;
                                DiscardWords nowhere;
                                file.chain = WalkChain(tape, entry, nowhere);
                                file.walked = true;
                                // A word is 8 bytes, so a chain of 512 words gives 4096.
                                file.bytes = 8 * file.chain.words;
                                return file.chain.eoi;
                              });
}

}  // namespace vormix
