#include "tape/ascii_fancy_text.h"

#include "tape/ascii_fancy_text_paths.h"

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

char* WriteAsciiFancyWords(const RecordWords& record, int32_t first,
                           int32_t count, AsciiFancyData data, char* text) {
  const int32_t end = first + count;
  int32_t w = first;
  // The pairs start at an even word.
  if (w < end && (w & 1) != 0)
    text = WriteAsciiFancyWord(record.word(w++), text);
#if VORMIX_X86_VECTOR_PATHS
  if (Avx512PathsOn()) text = WriteAsciiFancySixesAvx512(record, &w, end, text);
  if (data == AsciiFancyData::kText && Avx2PathsOn()) {
    text = WriteAsciiFancyQuadsAvx2(record, &w, end, text);
  }
  if (Ssse3PathsOn())
    text = WriteAsciiFancyPairsSsse3(record, &w, end, data, text);
#else
  static_cast<void>(data);
#endif
  for (; w < end; ++w) text = WriteAsciiFancyWord(record.word(w), text);
  return text;
}

}  // namespace vormix
