#include "app/command_line.h"

#include <cstring>

namespace vormix {
namespace {

// The range from tab to carriage return also takes in newline, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "-f format": a container's name, or "auto".
Request TakeFormat(const char* value, Settings& settings) {
  if (value == nullptr) return Request::kBadFormat;
  if (std::strcmp(value, kAutoFormat) == 0) {
    settings.auto_container = true;
    return Request::kRun;
  }
  if (!ContainerNamed(value, &settings.container)) return Request::kBadFormat;
  settings.auto_container = false;
  if (RowOf(settings.container).seven_track) settings.seven_track = true;
  return Request::kRun;
}

// Takes option, with value when it takes one (null when the option is the
// last argument). Returns kRun to read on, or what the command line then
// asks for.
Request TakeOption(OptionId option, const char* value, Settings& settings) {
  switch (option) {
    case OptionId::kAction:
      if (value == nullptr) return Request::kUsage;
      // A word that names no action leaves an earlier valid one in force: "-a dumpraw -a other"
      // still runs dumpraw.
      if (Action named = ActionNamed(value); named != Action::kNone) {
        settings.action = named;
      }
      return Request::kRun;
    case OptionId::kSkip:
      if (value == nullptr) return Request::kUsage;
      settings.nrecs_to_skip = ParseCount(value);
      return Request::kRun;
    case OptionId::kDump:
      if (value == nullptr) return Request::kUsage;
      settings.nrecs_to_dump = ParseCount(value);
      return Request::kRun;
    case OptionId::kMask:
      // A trailing "-m" drops any earlier mask: every file is taken.
      settings.mask = value;
      return Request::kRun;
    case OptionId::kCharset:
      // A missing value and an unknown word both end as kNone, which also wipes the choice of an
      // earlier -t.
      settings.charset =
          value != nullptr ? CharsetNamed(value) : Charset::kNone;
      return settings.charset != Charset::kNone ? Request::kRun
                                                : Request::kBadCharset;
    case OptionId::kDirectory:
      if (value == nullptr) return Request::kUsage;
      settings.directory = value;
      return Request::kRun;
    case OptionId::kPadded:
      settings.padded = true;
      return Request::kRun;
    case OptionId::kRecover:
      settings.recover = true;
      return Request::kRun;
    case OptionId::kVerify:
      settings.verify = true;
      return Request::kRun;
    case OptionId::kKeep:
      settings.keep = true;
      return Request::kRun;
    case OptionId::kJson:
      settings.json = true;
      return Request::kRun;
    case OptionId::kFormat:
      return TakeFormat(value, settings);
    case OptionId::kSevenTrack:
      settings.seven_track = true;
      return Request::kRun;
    case OptionId::kHelp:
      return Request::kHelp;
    case OptionId::kVersion:
      return Request::kVersion;
  }
  return Request::kRun;
}

}  // namespace

int32_t ParseCount(const char* text) {
  while (IsSpace(*text)) ++text;
  bool negative = false;
  // Takes one sign at most. In "+-3" the "-" is then no digit, so the result is 0.
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // Accumulate the magnitude up to one past the 32-bit range, then stop.
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    // Clamping at each step keeps the next multiplication by ten far inside 64 bits, however many
    // digits follow.
    if (magnitude > kLimit) magnitude = kLimit;
  }
  // The limit is 2147483648: negated it is exactly INT32_MIN, while as a positive value it is one
  // too many and gives INT32_MAX.
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

Request ParseCommandLine(int argc, const char* const* argv,
                         Settings* settingsOut) {
  Settings& settings = *settingsOut;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (const OptionWord* option = OptionNamed(arg)) {
      // Recorded before its value is looked at, so an option that then fails is in the list too.
      settings.options_given.push_back(option);
      const char* value = nullptr;
      // The next argument is taken whatever it looks like, even when it begins with "-". At the
      // end of the line value stays null, and TakeOption decides what that means.
      if (option->value != nullptr && i + 1 < argc) value = argv[++i];
      const Request request = TakeOption(option->id, value, settings);
      if (request != Request::kRun) return request;
    } else if (arg[0] != '-') {
      // The last path wins; tape_paths keeps the number of them.
      settings.tapfile = arg;
      ++settings.tape_paths;
    } else {
      settings.unknown_options.push_back(arg);  // ignored
    }
  }
  const bool complete =
      settings.tapfile != nullptr && settings.action != Action::kNone;
  return complete ? Request::kRun : Request::kUsage;
}

}  // namespace vormix
