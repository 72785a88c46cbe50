// The warnings on standard error: one line each, beginning "vormix: ",
// about what a run may not do as its command line seems to ask. They change
// neither standard output nor the exit status.
#ifndef VORMIX_APP_WARNINGS_H_
#define VORMIX_APP_WARNINGS_H_

#include <string>

#include "app/command_line.h"
#include "base/output.h"
#include "base/vector_paths.h"

namespace vormix {

// Before the run: every argument beginning with "-" that the command line
// ignored, every option that the action does not use (once, however often
// it was given), and a tape path given more than once.
void WarnAboutCommandLine(const Settings& settings, Output& warnings);

// The widest vector paths to run, as the environment variable
// VORMIX_VECTOR_PATH asks with value ("portable", "ssse3", "avx2" or
// "avx512"; empty when it is not set): those it names, or available (the
// widest this build and processor have) when it is empty. A value that
// names no paths, or paths wider than available, gets one warning and
// available: "vormix: ignoring VORMIX_VECTOR_PATH=V: it takes one of: ..."
// or "...: no path wider than NAME runs here".
VectorPaths VectorPathsAsked(const std::string& value, VectorPaths available,
                             Output& warnings);

// Record 1 of the tape at path is no dump tape's volume label.
void WarnNotADumpTape(const char* path, Output& warnings);

// The mask matched no permanent file.
void WarnNoMatch(const char* mask, Output& warnings);

}  // namespace vormix

#endif  // VORMIX_APP_WARNINGS_H_
