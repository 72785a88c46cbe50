#include "app/command_line.h"

#include <cstring>
#include <initializer_list>

namespace vormix {
namespace {

Action ActionNamed(const char* word) {
  static const struct {
    const char* name;
    Action action;
  } kActions[] = {
      {"dumpraw", Action::kDumpRaw},  {"dumpaf", Action::kDumpAsciiFancy},
      {"pflist", Action::kListFiles}, {"pfload", Action::kLoadFiles},
      {"scan", Action::kScan},        {"pfcat", Action::kCatFiles}};
  for (const auto& entry : kActions) {
    if (std::strcmp(word, entry.name) == 0) return entry.action;
  }
  return Action::kNone;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The options that take no value: each sets its flag.
bool* FlagNamed(const char* arg, Settings& settings) {
  const struct {
    const char* name;
    bool* flag;
  } kFlags[] = {{"-p", &settings.padded},
                {"-r", &settings.recover},
                {"-v", &settings.verify},
                {"-k", &settings.keep}};
  for (const auto& entry : kFlags) {
    if (std::strcmp(arg, entry.name) == 0) return entry.flag;
  }
  return nullptr;
}

// Takes the option that takes a value, value (null when the option is the
// last argument). Returns kRun to read on, or what the command line then
// asks for.
Request TakeValue(const char* option, const char* value, Settings& settings) {
  switch (option[1]) {
    case 'a':
      if (value == nullptr) return Request::kUsage;
      if (Action named = ActionNamed(value); named != Action::kNone) {
        settings.action = named;
      }
      return Request::kRun;
    case 's':
      if (value == nullptr) return Request::kUsage;
      settings.nrecs_to_skip = ParseCount(value);
      return Request::kRun;
    case 'n':
      if (value == nullptr) return Request::kUsage;
      settings.nrecs_to_dump = ParseCount(value);
      return Request::kRun;
    case 'm':
      // A trailing "-m" drops any earlier mask: every file is taken.
      settings.mask = value;
      return Request::kRun;
    case 't':
      settings.charset =
          value != nullptr ? CharsetNamed(value) : Charset::kNone;
      return settings.charset != Charset::kNone ? Request::kRun
                                                : Request::kBadCharset;
    default:  // 'C'
      if (value == nullptr) return Request::kUsage;
      settings.directory = value;
      return Request::kRun;
  }
}

bool TakesValue(const char* arg) {
  for (const char* option : {"-a", "-s", "-n", "-m", "-t", "-C"}) {
    if (std::strcmp(arg, option) == 0) return true;
  }
  return false;
}

}  // namespace

int32_t ParseCount(const char* text) {
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // Accumulate the magnitude up to one past the 32-bit range, then stop.
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

Request ParseCommandLine(int argc, const char* const* argv,
                         Settings* settingsOut) {
  Settings& settings = *settingsOut;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (TakesValue(arg)) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      const Request request = TakeValue(arg, value, settings);
      if (request != Request::kRun) return request;
    } else if (bool* flag = FlagNamed(arg, settings)) {
      *flag = true;
    } else if (std::strcmp(arg, "--help") == 0) {
      return Request::kHelp;
    } else if (std::strcmp(arg, "--version") == 0) {
      return Request::kVersion;
    } else if (arg[0] != '-') {
      settings.tapfile = arg;
    }
    // Any other argument that begins with "-" is ignored.
  }
  const bool complete =
      settings.tapfile != nullptr && settings.action != Action::kNone;
  return complete ? Request::kRun : Request::kUsage;
}

}  // namespace vormix
