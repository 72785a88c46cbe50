#include "pfdump/name_mask.h"

#include <cstring>

namespace vormix {
namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void TrimTrailingBlanks(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

// One pass over both strings that keeps a single way back: the most recent
// "*", which takes one more name character at each mismatch.
int MatchMask(const char* mask, const char* name) {
  if (mask == nullptr) return 1;
  const char* m = mask;
  const char* n = name;
  const char* star_mask = nullptr;  // mask position just after the last "*"
  const char* star_name = nullptr;  // where that "*" began to take characters
  bool only_any_since_star = false;
  for (;;) {
    switch (*m) {
      case '*':
        star_mask = ++m;
        star_name = n;
        only_any_since_star = true;
        continue;
      case '?':
        if (*n == '\0') return 0;
        ++m;
        ++n;
        continue;
      case '\0':
        if (*n == '\0' || only_any_since_star) return 1;
        break;
      default:
        // A backslash makes the next character ordinary; a lone one at the
        // end of the mask matches nothing.
        if (*m == '\\' && *++m == '\0') return 0;
        only_any_since_star = false;
        if (*n != '\0' && LowerAscii(*m) == LowerAscii(*n)) {
          ++m;
          ++n;
          continue;
        }
        break;
    }
    // A mismatch: the most recent "*" takes one more character, if it can.
    if (*n == '\0' || star_mask == nullptr) return 0;
    n = ++star_name;
    m = star_mask;
    only_any_since_star = false;
  }
}

}  // namespace vormix
