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
  const char* starMask = nullptr;  // mask position just after the last "*"
  const char* starName = nullptr;  // where that "*" began to take characters
  bool onlyAnySinceStar = false;
  for (;;) {
    switch (*m) {
      case '*':
        starMask = ++m;
        starName = n;
        onlyAnySinceStar = true;
        continue;
      case '?':
        if (*n == '\0') return 0;
        ++m;
        ++n;
        continue;
      case '\0':
        if (*n == '\0' || onlyAnySinceStar) return 1;
        break;
      default:
        // A backslash makes the next character ordinary; a lone one at the
        // end of the mask matches nothing.
        if (*m == '\\' && *++m == '\0') return 0;
        onlyAnySinceStar = false;
        if (*n != '\0' && LowerAscii(*m) == LowerAscii(*n)) {
          ++m;
          ++n;
          continue;
        }
        break;
    }
    // A mismatch: the most recent "*" takes one more character, if it can.
    if (*n == '\0' || starMask == nullptr) return 0;
    n = ++starName;
    m = starMask;
    onlyAnySinceStar = false;
  }
}

}  // namespace vormix
