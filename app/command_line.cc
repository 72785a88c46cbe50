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

Request ParseCommandLine(int argc, const char* const* argv,
                         Settings* settings) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (std::strcmp(arg, "-a") == 0) {
      if (!has_value) return Request::kUsage;
      const Action named = ActionNamed(argv[++i]);
      if (named != Action::kNone) settings->action = named;
    } else if (std::strcmp(arg, "-s") == 0) {
      if (!has_value) return Request::kUsage;
      settings->nrecs_to_skip = ParseCount(argv[++i]);
    } else if (std::strcmp(arg, "-n") == 0) {
      if (!has_value) return Request::kUsage;
      settings->nrecs_to_dump = ParseCount(argv[++i]);
    } else if (std::strcmp(arg, "-m") == 0) {
      // A trailing "-m" drops any earlier mask: every file is taken.
      settings->mask = has_value ? argv[++i] : nullptr;
    } else if (std::strcmp(arg, "-t") == 0) {
      settings->charset = has_value ? CharsetNamed(argv[++i]) : Charset::kNone;
      if (settings->charset == Charset::kNone) return Request::kBadCharset;
    } else if (std::strcmp(arg, "-C") == 0) {
      if (!has_value) return Request::kUsage;
      settings->directory = argv[++i];
    } else if (std::strcmp(arg, "-p") == 0) {
      settings->padded = true;
    } else if (std::strcmp(arg, "-r") == 0) {
      settings->recover = true;
    } else if (std::strcmp(arg, "-v") == 0) {
      settings->verify = true;
    } else if (std::strcmp(arg, "-k") == 0) {
      settings->keep = true;
    } else if (std::strcmp(arg, "--help") == 0) {
      return Request::kHelp;
    } else if (std::strcmp(arg, "--version") == 0) {
      return Request::kVersion;
    } else if (arg[0] != '-') {
      settings->tapfile = arg;
    }
    // Any other argument that begins with "-" is ignored.
  }
  const bool complete =
      settings->tapfile != nullptr && settings->action != Action::kNone;
  return complete ? Request::kRun : Request::kUsage;
}

}  // namespace vormix
