// pfload and pfcat: the permanent files whose names match the mask, each
// restored to a disk file in a directory (pfload) or written to standard
// output one after another (pfcat), as 8-byte word images or as text.
#ifndef VORMIX_PFDUMP_RESTORE_H_
#define VORMIX_PFDUMP_RESTORE_H_

#include "base/output.h"
#include "pfdump/charset.h"
#include "pfdump/dump_report.h"
#include "pfdump/dump_tape.h"
#include "pfdump/restored_file.h"
#include "platform/file_identity.h"
#include "platform/restore_directory.h"
#include "platform/system.h"
#include "tape/tape_image.h"

namespace vormix {

struct RestoreOptions {
  const char* mask = nullptr;  // the "-m" text; null: every file
  // kNone: word images; kAuto: each file in the set that its first words
  // are text in (pfdump/charset_choice.h), or as word images; otherwise
  // text in that set.
  Charset charset = Charset::kNone;
  const RestoreDirectory* directory = nullptr;  // where pfload restores; set
  bool keep = false;   // pfload replaces no existing name
  FileIdentity image;  // the tape image, never replaced
  // The names follow Windows' rules (WindowsFileName, and names that differ
  // only in case are one name), each one they change announced right after
  // "Copying" by "*** Renamed: %s restored as %s\n".
  bool windows_names = kWindowsFileNames;
};

// pfload. Reports the heading of labels, which ReadDumpLabels read from
// tape, then for every matching entry Copying (with the set its data are
// written in, FileReport::charset), the opening of its disk file, the walk
// of its chain and FileDone. With Charset::kAuto, Copying and the opening
// wait for the first words of the walk, held back until the set is chosen
// (pfdump/held_blocks.h). Each file goes to its disk
// name in options.directory; a disk name that this run has already created
// gives the first of NAME.1, NAME.2, ... that it has not and can create,
// reported as a Duplicate right after Copying (each name tried in vain on
// the way is reported as Failed once, and does not count against the file
// when a later name serves). At an interrupt (platform/interrupt.h) the
// restore stops after the record it is copying and reports Interrupted
// for the file it was writing. A restored file takes its catalog date as
// its modification time. Files that cannot be created or written
// completely, and files whose catalog entry or chain holds a record marked
// bad on the tape, count as failed, and a file without its EOI flag as
// incomplete.
DumpTapeResult RestorePermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                     const RestoreOptions& options,
                                     DumpReport& report);

// pfcat. Selects the files of choice (choice.mask as RestorePermanentFiles
// takes options.mask) and walks them as it does, with the same report
// (Interrupted names the file as on the tape), but writes every file's data
// to data, one file after another; each file's disk name is the one that
// pfload would give it among the files chosen. Only files that hold a
// record marked bad count as failed.
DumpTapeResult CopyPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const EntryChoice& choice, Charset charset,
                                  Output& data, DumpReport& report);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_RESTORE_H_
