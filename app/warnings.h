// The warnings on standard error: one line each, beginning "vormix: ",
// about what a run may not do as its command line seems to ask. They change
// neither standard output nor the exit status.
#ifndef VORMIX_APP_WARNINGS_H_
#define VORMIX_APP_WARNINGS_H_

#include "app/command_line.h"
#include "base/output.h"

namespace vormix {

// Before the run: every argument beginning with "-" that the command line
// ignored, every option that the action does not use (once, however often
// it was given), and a tape path given more than once.
void WarnAboutCommandLine(const Settings& settings, Output& warnings);

// Record 1 of the tape at path is no dump tape's volume label.
void WarnNotADumpTape(const char* path, Output& warnings);

// The mask matched no permanent file.
void WarnNoMatch(const char* mask, Output& warnings);

}  // namespace vormix

#endif  // VORMIX_APP_WARNINGS_H_
