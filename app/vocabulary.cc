/*
 * Looks up words and actions by walking the vocabulary's tables from the top, the first matching
 * row winning.
 */
#include "app/vocabulary.h"

#include <cstring>

namespace vormix {

const char* ActionName(Action action) {
  for (const ActionWord& word : kActions) {
    if (word.action == action) return word.name;
  }
  return nullptr;
}

Action ActionNamed(const char* word) {
  for (const ActionWord& entry : kActions) {
    if (std::strcmp(word, entry.name) == 0) return entry.action;
  }
  return Action::kNone;
}

const OptionWord* OptionNamed(const char* arg) {
  for (const OptionWord& option : kOptions) {
    // The row lies in a constant table, so the pointer stays valid throughout the run.
    if (std::strcmp(arg, option.name) == 0) return &option;
  }
  return nullptr;
}

}  // namespace vormix
