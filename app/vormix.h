// The program: reads the command line, opens the tape image and runs one
// action on it.
#ifndef VORMIX_APP_VORMIX_H_
#define VORMIX_APP_VORMIX_H_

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

// RunVormix with errors, in which a scan with --json tells picture too of
// every event and record of its walk (scan/picture_report.h): the page's
// picture of the tape and its summary from one read of the image. Other
// actions, and scan without --json, tell picture nothing.
int RunVormix(int argc, const char* const* argv, Output& out, Output& errors,
              ScanReport* picture);

// RunVormix on standard output. A run that an interrupt stopped gives
// kExitSignalBase plus the signal's number. Standard output to a terminal is
// written a line at a time. When standard output is a terminal, its control
// bytes are shown in the notation of "cat -v" (Output::ShowControlBytes).
int Main(int argc, const char* const* argv);

}  // namespace vormix

#endif  // VORMIX_APP_VORMIX_H_
