// pfload: the permanent files whose names match the mask, each restored to
// a disk file in a directory, as 8-byte word images.
#ifndef VORMIX_PFDUMP_RESTORE_H_
#define VORMIX_PFDUMP_RESTORE_H_

#include <fcntl.h>

#include "pfdump/dump_tape.h"
#include "pfdump/restored_file.h"
#include "tape/output.h"
#include "tape/tape_image.h"

namespace vormix {

struct RestoreOptions {
  const char* mask = nullptr;  // the "-m" text; null: every file
  int dir_fd = AT_FDCWD;       // where pfload restores
  FileIdentity image;          // the tape image, never replaced
};

// pfload. Reads the tape from its first record and prints the heading,
// "Copying %s\n" for every matching entry and "EOI flag encountered.\n"
// at each EOI control word on out. Each file goes to its disk name in
// options.dir_fd. Files that cannot be created or written completely count
// as incomplete.
DumpTapeResult RestorePermanentFiles(TapeImage& tape,
                                     const RestoreOptions& options,
                                     Output& out);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_RESTORE_H_
