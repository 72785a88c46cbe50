#include "app/command_line.h"

#include <cstring>

namespace vormix {
namespace {

Action ActionNamed(const char* word) {
  static const struct {
    const char* name;
    Action action;
  } kActions[] = {{"dumpraw", Action::kDumpRaw},
                  {"dumpaf", Action::kDumpAsciiFancy},
                  {"pflist", Action::kListFiles},
                  {"pfload", Action::kLoadFiles}};
  for (const auto& entry : kActions) {
    if (std::strcmp(word, entry.name) == 0) return entry.action;
  }
  return Action::kNone;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

bool ParseCommandLine(int argc, const char* const* argv, Settings* settings) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (std::strcmp(arg, "-a") == 0) {
      if (!has_value) return false;
      const Action named = ActionNamed(argv[++i]);
      if (named != Action::kNone) settings->action = named;
    } else if (std::strcmp(arg, "-s") == 0) {
      if (!has_value) return false;
      settings->nrecs_to_skip = ParseCount(argv[++i]);
    } else if (std::strcmp(arg, "-n") == 0) {
      if (!has_value) return false;
      settings->nrecs_to_dump = ParseCount(argv[++i]);
    } else if (std::strcmp(arg, "-m") == 0) {
      // A trailing "-m" drops any earlier mask: every file is taken.
      settings->mask = has_value ? argv[++i] : nullptr;
    } else if (arg[0] != '-') {
      settings->tapfile = arg;
    }
    // Any other argument that begins with "-" is ignored.
  }
  return settings->tapfile != nullptr && settings->action != Action::kNone;
}

}  // namespace vormix
