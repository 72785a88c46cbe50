// pflist: the heading of a dump tape and one line for every catalog entry
// whose name matches the mask.
#ifndef VORMIX_PFDUMP_LIST_H_
#define VORMIX_PFDUMP_LIST_H_

#include "pfdump/dump_tape.h"
#include "tape/output.h"
#include "tape/tape_image.h"

namespace vormix {

// Reads the tape from its first record to the first record that cannot be
// read. mask is the "-m" text, or null for every file. Each entry gives
// "%-40s %s\n" (name, catalog date).
DumpTapeResult ListPermanentFiles(TapeImage& tape, const char* mask,
                                  Output& out);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_LIST_H_
