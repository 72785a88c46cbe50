#include "base/string_printf.h"

#include <cstdarg>
#include <cstdio>

namespace vormix {

std::string StringPrintf(const char* format, ...) {
  // Most texts fit in the room of the first try; a longer one is formatted
  // again into a string of its own length. Each try writes its NUL on the
  // string's own terminator.
  constexpr size_t kFirstTry = 255;
  std::string text(kFirstTry, '\0');
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(&text[0], kFirstTry + 1, format, args);
  va_end(args);
  const size_t length = n < 0 ? 0 : static_cast<size_t>(n);
  text.resize(length);
  if (length > kFirstTry) {
    std::vsnprintf(&text[0], length + 1, format, again);
  }
  va_end(again);
  return text;
}

}  // namespace vormix
