#include "app/warnings.h"

#include <algorithm>
#include <cstring>

namespace vormix {

void WarnAboutCommandLine(const Settings& settings, Output& warnings) {
  // Each once, however often it was given.
  const auto& unknown = settings.unknown_options;
  for (auto arg = unknown.begin(); arg != unknown.end(); ++arg) {
    const auto same = [&](const char* other) {
      return std::strcmp(other, *arg) == 0;
    };
    if (std::find_if(unknown.begin(), arg, same) != arg) continue;
    warnings.Printf("vormix: ignoring unknown option %s\n", *arg);
  }
  const auto& given = settings.options_given;
  for (auto option = given.begin(); option != given.end(); ++option) {
    const bool used = ((*option)->used_by & ActionBit(settings.action)) != 0;
    if (used || std::find(given.begin(), option, *option) != option) continue;
    warnings.Printf("vormix: %s is not used by %s\n", (*option)->name,
                    ActionName(settings.action));
  }
  if (settings.tape_paths > 1) {
    warnings.Printf("vormix: only the last tape path is read: %s\n",
                    settings.tapfile);
  }
}

VectorPaths VectorPathsAsked(const std::string& value, VectorPaths available,
                             Output& warnings) {
  if (value.empty()) return available;
  VectorPaths asked = available;
  if (!VectorPathsNamed(value, &asked)) {
    warnings.Printf(
        "vormix: ignoring VORMIX_VECTOR_PATH=%s: it takes one of: %s\n",
        value.c_str(), VectorPathsChoices().c_str());
    return available;
  }
  if (asked > available) {
    warnings.Printf(
        "vormix: ignoring VORMIX_VECTOR_PATH=%s: no path wider than %s runs "
        "here\n",
        value.c_str(), VectorPathsName(available));
    return available;
  }
  return asked;
}

void WarnNotADumpTape(const char* path, Output& warnings) {
  warnings.Printf(
      "vormix: %s: record 1 is not a VOL1 label; this may not be a dump "
      "tape\n",
      path);
}

void WarnNoMatch(const char* mask, Output& warnings) {
  warnings.Printf("vormix: no permanent file matches %s\n", mask);
}

}  // namespace vormix
