// The command line: "-a action", "-s nrecs_to_skip", "-n nrecs_to_dump",
// "-m mask" and the tape path, in any order.
#ifndef VORMIX_APP_COMMAND_LINE_H_
#define VORMIX_APP_COMMAND_LINE_H_

#include <cstdint>

namespace vormix {

enum class Action {
  kNone = 0,
  kDumpRaw = 1,
  kDumpAsciiFancy = 2,
  kListFiles = 3,
  kLoadFiles = 4
};

struct Settings {
  Action action = Action::kNone;
  int32_t nrecs_to_skip = 0;
  int32_t nrecs_to_dump = 999999999;
  const char* mask = nullptr;     // points into the argument vector
  const char* tapfile = nullptr;  // points into the argument vector
};

// Reads argv[1] to argv[argc - 1] into *settings. Returns false when the
// command line calls for the usage text: no tape path, no valid action, or
// "-a", "-s" or "-n" with no value after it.
bool ParseCommandLine(int argc, const char* const* argv, Settings* settings);

// The decimal value of text as the C library's atoi reads it (blanks, a
// sign, digits up to the first non-digit, 0 without digits), saturated to
// the signed 32-bit range.
int32_t ParseCount(const char* text);

}  // namespace vormix

#endif  // VORMIX_APP_COMMAND_LINE_H_
