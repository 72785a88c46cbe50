// The program: reads the command line, opens the tape image and runs one
// action on it.
#ifndef VORMIX_APP_VORMIX_H_
#define VORMIX_APP_VORMIX_H_

#include <cstdint>

#include "base/output.h"
#include "scan/scan_report.h"

namespace vormix {

// Exit statuses.
enum : int {
  kExitActionRan = 0,
  kExitUsage = 1,
  kExitCannotOpen = 2,
  kExitIncomplete = 3,  // standard output or a restored file failed
  // pfload and pfcat stopped by an interrupting signal: this plus its
  // number, as a shell reports a process that the signal ended.
  kExitSignalBase = 128,
};

// Runs one command; every report goes to out, which is flushed last: a
// failed write to it gives kExitIncomplete and the line "vormix: cannot
// write standard output: error %d\n" on standard error (with pfcat's JSON
// report, the report's last object says it instead). Returns the exit
// status.
int RunVormix(int argc, const char* const* argv, Output& out);

// RunVormix with the lines of standard error on errors, which the caller
// has set up (and flushes): for a face that shows both streams itself.
int RunVormix(int argc, const char* const* argv, Output& out, Output& errors);

// What a face other than the command line asks of a run beyond its words,
// which no word of the command line can ask.
struct FaceChoices {
  // A scan with --json tells it too of every event and record of its walk
  // (scan/picture_report.h): the page's picture of the tape and its summary
  // from one read of the image. Other actions, and scan without --json,
  // tell it nothing.
  ScanReport* picture = nullptr;
  // For a face that chose one file in a listing of the same image read the
  // same way: pfcat takes, of the files its mask matches, only the one
  // whose catalog entry is record number entry_record of the tape (the
  // listing's entry_record), and reads no record past it. 0: every file.
  int64_t entry_record = 0;
};

// RunVormix with errors, and what face asks beyond the words.
int RunVormix(int argc, const char* const* argv, Output& out, Output& errors,
              const FaceChoices& face);

// RunVormix on standard output. A run that an interrupt stopped gives
// kExitSignalBase plus the signal's number. Standard output to a terminal is
// written a line at a time. When standard output is a terminal, its control
// bytes are shown in the notation of "cat -v" (Output::ShowControlBytes).
int Main(int argc, const char* const* argv);

}  // namespace vormix

#endif  // VORMIX_APP_VORMIX_H_
