// pflist: the heading of a dump tape and one line for every catalog entry
// whose name matches the mask; with verify ("-v"), the files that pfload
// would restore, each with its size and whether its chain ended whole.
#ifndef VORMIX_PFDUMP_LIST_H_
#define VORMIX_PFDUMP_LIST_H_

#include "base/output.h"
#include "pfdump/dump_tape.h"
#include "tape/tape_image.h"

namespace vormix {

// Prints the heading of labels, which ReadDumpLabels read from tape, and
// reads on to the first record that cannot be read. mask is the "-m" text,
// or null for every file. Without verify each
// entry gives "%-40s %s\n" (name, catalog date). With verify each entry's
// chain is walked exactly as the restore walks it, so that no record of a
// chain is taken for an entry, and the line is "%-40s %s %10lld words%s\n"
// with the number of data words and "" or " (no EOI flag)"; such files
// count as incomplete. A file whose entry or chain holds a record marked
// bad on the tape adds " (bad records)" to its line.
DumpTapeResult ListPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const char* mask, bool verify, Output& out);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_LIST_H_
