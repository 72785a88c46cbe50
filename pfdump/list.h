// pflist: the heading of a dump tape and one line for every catalog entry
// whose name matches the mask; with verify ("-v"), the files that pfload
// would restore, each with its size and whether its chain ended whole, and
// with "-t" the set it would read them in.
#ifndef VORMIX_PFDUMP_LIST_H_
#define VORMIX_PFDUMP_LIST_H_

#include "pfdump/charset.h"
#include "pfdump/dump_report.h"
#include "pfdump/dump_tape.h"
#include "tape/tape_image.h"

namespace vormix {

// Reports the heading of labels, which ReadDumpLabels read from tape, and
// reads on to the first record that cannot be read. mask is the "-m" text,
// or null for every file. Reports every matching entry, with the disk name
// that pfload would give it were every name created. With verify each
// entry's chain is walked exactly as the restore walks it, so that no
// record of a chain is taken for an entry, and a chain that ends without
// the EOI flag counts as failed; each file's FileReport::charset is
// then charset, or with Charset::kAuto the set that pfload -t auto would
// choose from the same words.
DumpTapeResult ListPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const char* mask, bool verify,
                                  Charset charset, DumpReport& report);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_LIST_H_
