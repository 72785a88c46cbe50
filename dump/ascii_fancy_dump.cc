#include "dump/ascii_fancy_dump.h"

#include "tape/six_bit.h"

namespace vormix {

char* WriteAsciiFancyWord(Word60 word, char* text) {
  for (int shift = 48; shift > 0; shift -= 12) {
    const uint32_t c = (word >> shift) & 07777;
    if (c != 0) *text++ = static_cast<char>(c);
  }
  const uint32_t last = word & 07777;
  *text++ = last != 0 ? static_cast<char>(last) : '\n';
  return text;
}

void DumpAsciiFancyRecord(int64_t /*recordNumber*/, const uint8_t* bytes,
                          int32_t length, Output& out) {
  const int32_t chars = WholeUnits(length, 12);
  const int32_t words = chars / 5;
  // Every character gives at most one byte.
  char* const start = out.Reserve(static_cast<size_t>(chars));
  char* text = start;
  ForEachWord60(bytes, words, [&text](int32_t, Word60 word) {
    text = WriteAsciiFancyWord(word, text);
  });
  // A last incomplete word has no fifth character, so it ends no line.
  for (int32_t i = 5 * words; i < chars; ++i) {
    const int32_t c = GetTwelveBitChar(bytes, i);
    if (c != 0) *text++ = static_cast<char>(c);
  }
  out.Commit(static_cast<size_t>(text - start));
}

}  // namespace vormix
