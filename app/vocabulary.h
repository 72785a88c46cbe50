// The command line's vocabulary: one table of the actions and one of the
// options (the character sets of "-t" are pfdump's kCharsets). Parsing,
// "--help", the bash completion and the warnings about options that an
// action does not use all read these tables; a new word is one new row.
#ifndef VORMIX_APP_VOCABULARY_H_
#define VORMIX_APP_VOCABULARY_H_

#include <cstdint>

namespace vormix {

enum class Action {
  kNone = 0,
  kDumpRaw = 1,
  kDumpAsciiFancy = 2,
  kListFiles = 3,
  kLoadFiles = 4,
  kScan = 5,
  kCatFiles = 6,  // "pfcat": the files' data on standard output
};

// One "-a" word. help is null for the actions that the usage text
// describes; "--help" adds the others with their help.
struct ActionWord {
  const char* name;
  Action action;
  const char* help;
};

inline constexpr ActionWord kActions[] = {
    {"dumpraw", Action::kDumpRaw, nullptr},
    {"dumpaf", Action::kDumpAsciiFancy, nullptr},
    {"pflist", Action::kListFiles, nullptr},
    {"pfload", Action::kLoadFiles, nullptr},
    {"scan", Action::kScan,
     "to show the structure of the tape: its files, tape marks, markers "
     "and damaged entries."},
    {"pfcat", Action::kCatFiles,
     "to write the PFs matching pfmask to stdout, one after another; "
     "messages go to stderr."},
};

// The name of action, or null for Action::kNone.
const char* ActionName(Action action);

// A set of actions, one bit each.
using ActionSet = uint32_t;
constexpr ActionSet ActionBit(Action action) {
  return ActionSet{1} << static_cast<int>(action);
}
constexpr ActionSet kDumps =
    ActionBit(Action::kDumpRaw) | ActionBit(Action::kDumpAsciiFancy);
constexpr ActionSet kFileActions = ActionBit(Action::kListFiles) |
                                   ActionBit(Action::kLoadFiles) |
                                   ActionBit(Action::kCatFiles);
constexpr ActionSet kEveryAction = ~ActionSet{0};

enum class OptionId {
  kAction,
  kSkip,
  kDump,
  kMask,
  kPadded,
  kRecover,
  kCharset,
  kVerify,
  kDirectory,
  kKeep,
  kJson,
  kFormat,
  kSevenTrack,
  kHelp,
  kVersion,
};

// What the bash completion offers for an option's value.
enum class ValueWords {
  kNone,         // a number or a mask: nothing
  kActions,      // the names of kActions
  kCharsets,     // the names of kCharsets
  kDirectories,  // the directories
  kFormats,      // the names of kContainers and kAutoFormat
};

// The "-f" word that has the container chosen by trying each, and what
// "--help" says of it after the containers' rows.
inline constexpr char kAutoFormat[] = "auto";
inline constexpr char kAutoFormatHelp[] =
    "takes the one that reads the start of the image furthest.";

// One option. value names its value in "--help" (null: the option takes
// none). used_by holds the actions that read it: given to another, it is
// reported as not used. help is null for the options that the usage text
// names; "--help" adds the others, each line prefixed with the actions
// that use it when those are not all, and for "-f" followed by what each
// container's row and kAutoFormatHelp say.
struct OptionWord {
  const char* name;
  OptionId id;
  const char* value;
  ValueWords completes;
  ActionSet used_by;
  const char* help;
};

inline constexpr OptionWord kOptions[] = {
    {"-a", OptionId::kAction, "action", ValueWords::kActions, kEveryAction,
     nullptr},
    {"-s", OptionId::kSkip, "nrecs_to_skip", ValueWords::kNone, kDumps,
     nullptr},
    {"-n", OptionId::kDump, "nrecs_to_dump", ValueWords::kNone, kDumps,
     nullptr},
    {"-m", OptionId::kMask, "mask", ValueWords::kNone, kFileActions, nullptr},
    {"-p", OptionId::kPadded, nullptr, ValueWords::kNone, kEveryAction,
     "read records padded by one to three bytes, and the classes and "
     "markers of tape emulators."},
    {"-r", OptionId::kRecover, nullptr, ValueWords::kNone, kEveryAction,
     "read on past damaged entries to the next good record."},
    {"-t", OptionId::kCharset, "charset", ValueWords::kCharsets,
     ActionBit(Action::kLoadFiles) | ActionBit(Action::kCatFiles) |
         ActionBit(Action::kListFiles),
     "write the PFs as text in one of the character sets below (pflist -v: "
     "show the set of each)."},
    {"-v", OptionId::kVerify, nullptr, ValueWords::kNone,
     ActionBit(Action::kListFiles),
     "walk each PF as pfload does and show its size."},
    {"-C", OptionId::kDirectory, "dir", ValueWords::kDirectories,
     ActionBit(Action::kLoadFiles),
     "restore into dir instead of the current directory."},
    {"-k", OptionId::kKeep, nullptr, ValueWords::kNone,
     ActionBit(Action::kLoadFiles), "keep existing files; never replace one."},
    {"--json", OptionId::kJson, nullptr, ValueWords::kNone,
     kFileActions | ActionBit(Action::kScan),
     "write the report as JSON Lines, one object a line (pfcat: on stderr)."},
    {"-f", OptionId::kFormat, "format", ValueWords::kFormats, kEveryAction,
     "read the image in the container format:"},
    {"-7", OptionId::kSevenTrack, nullptr, ValueWords::kNone, kEveryAction,
     "read each byte of a record as one 7-track frame: a six-bit character "
     "in its low six bits."},
    {"--help", OptionId::kHelp, nullptr, ValueWords::kNone, kEveryAction,
     "print this text."},
    {"--version", OptionId::kVersion, nullptr, ValueWords::kNone, kEveryAction,
     "print the version."},
};

// The row of kOptions whose name is arg, whole and case-sensitive, or
// null.
const OptionWord* OptionNamed(const char* arg);

// The action named word, or Action::kNone.
Action ActionNamed(const char* word);

}  // namespace vormix

#endif  // VORMIX_APP_VOCABULARY_H_
