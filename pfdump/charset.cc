#include "pfdump/charset.h"

#include <cstring>

namespace vormix {

Charset CharsetNamed(const char* name) {
  for (const CharsetWord& word : kCharsets) {
    if (std::strcmp(name, word.name) == 0) return word.charset;
  }
  return Charset::kNone;
}

const char* CharsetName(Charset charset) {
  for (const CharsetWord& word : kCharsets) {
    if (word.charset == charset) return word.name;
  }
  return nullptr;
}

}  // namespace vormix
