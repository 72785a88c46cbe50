#include "tape/ascii_fancy_text.h"

namespace vormix {

char* WriteAsciiFancyWord(Word60 word, char* text) {
  // Each of the first four is stored, and kept only when nonzero: no
  // branch for a zero that text puts anywhere.
  for (int shift = 48; shift > 0; shift -= 12) {
    const uint32_t c = (word >> shift) & 07777;
    *text = static_cast<char>(c);
    text += c != 0;
  }
  const uint32_t last = word & 07777;
  *text++ = last != 0 ? static_cast<char>(last) : '\n';
  return text;
}

}  // namespace vormix
