// The command line: the options of kOptions (app/vocabulary.h) and the tape
// path, in any order.
#ifndef VORMIX_APP_COMMAND_LINE_H_
#define VORMIX_APP_COMMAND_LINE_H_

#include <cstdint>
#include <vector>

#include "app/vocabulary.h"
#include "pfdump/charset.h"
#include "tape/container.h"

namespace vormix {

struct Settings {
  Action action = Action::kNone;
  int32_t nrecs_to_skip = 0;
  int32_t nrecs_to_dump = 999999999;
  const char* mask = nullptr;        // points into the argument vector
  const char* tapfile = nullptr;     // points into the argument vector
  bool padded = false;               // -p: padded records and emulator markers
  bool recover = false;              // -r: read on past damaged entries
  Charset charset = Charset::kNone;  // -t: permanent files as text
  bool verify = false;               // -v: pflist walks each file's chain
  const char* directory = nullptr;   // -C: where pfload restores; null: "."
  bool keep = false;                 // -k: pfload replaces no existing name
  bool json = false;                 // --json: the report as JSON Lines
  Container container = Container::kTap;  // -f
  bool auto_container = false;            // -f auto
  bool seven_track = false;               // -7, and -f p7b
  // pfcat: only the file whose catalog entry is this record of the tape
  // (EntryChoice), 0 for every file of the mask. A face sets it
  // (FaceChoices); no word of the command line does.
  int64_t entry_record = 0;

  // What the warnings about the command line look at, in the order given:
  // the arguments beginning with "-" that name no option, and the options.
  std::vector<const char*> unknown_options;
  std::vector<const OptionWord*> options_given;
  int tape_paths = 0;  // arguments that named a tape path
};

// What the command line asks for.
enum class Request {
  kRun,         // run the action on the tape image
  kUsage,       // print the usage text, exit status 1
  kBadCharset,  // "-t" without one of the choices: a line on standard error
  kBadFormat,   // "-f" without one of the choices: the same
  kHelp,        // "--help"
  kVersion,     // "--version"
};

// Reads argv[1] to argv[argc - 1] into *settings. Gives kUsage when there
// is no tape path or no valid action, or when "-a", "-s", "-n" or "-C" has
// no value after it. "--help" and "--version" count only where an option
// may stand, not as the value of one, and end the reading there.
Request ParseCommandLine(int argc, const char* const* argv, Settings* settings);

// The decimal value of text as the C library's atoi reads it (blanks, a
// sign, digits up to the first non-digit, 0 without digits), saturated to
// the signed 32-bit range.
int32_t ParseCount(const char* text);

}  // namespace vormix

#endif  // VORMIX_APP_COMMAND_LINE_H_
