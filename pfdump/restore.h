// pfload: restores every permanent file whose name matches the mask to a
// disk file in a directory, eight bytes per data word.
#ifndef VORMIX_PFDUMP_RESTORE_H_
#define VORMIX_PFDUMP_RESTORE_H_

#include <cstdint>

#include "tape/output.h"
#include "tape/tape_image.h"

namespace vormix {

// Reads the tape from its first record; restores into the directory dirFd
// (AT_FDCWD for the current directory). mask is the "-m" text, or null for
// every file. *failedFiles is set to the number of files that could not be
// created or written completely. Returns 0 when the labels cannot be read,
// otherwise the nonzero ReadRecord result that ended the restore. A file
// whose catalog entry or chain holds a record marked bad counts as failed.
int32_t RestorePermanentFiles(TapeImage& tape, const char* mask, int dirFd,
                              Output& out, int* failedFiles);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_RESTORE_H_
