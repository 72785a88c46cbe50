#include "dump/ascii_fancy_dump.h"

#include "tape/ascii_fancy_text.h"
#include "tape/six_bit.h"

namespace vormix {

void DumpAsciiFancyRecord(int64_t /*recordNumber*/, const uint8_t* bytes,
                          int32_t length, Output& out) {
  DumpAsciiFancyBits(BitStringOf(bytes, length), out);
}

void DumpAsciiFancyOf(int64_t /*recordNumber*/, const RecordBytes& /*record*/,
                      const BitString& bits, Output& out) {
  DumpAsciiFancyBits(bits, out);
}

void DumpAsciiFancyBits(const BitString& bits, Output& out) {
  const int32_t chars = bits.chars / 2;
  const int32_t words = chars / 5;
  // Every character gives at most one byte.
  char* const start =
      out.Reserve(static_cast<size_t>(chars) + kAsciiFancySlack);
  char* text = WriteAsciiFancyWords(RecordWords(bits), 0, words,
                                    AsciiFancyData::kRecords, start);
  // A last incomplete word has no fifth character, so it ends no line.
  for (int32_t i = 5 * words; i < chars; ++i) {
    const int32_t c = GetTwelveBitChar(bits.bytes, i);
    if (c != 0) *text++ = static_cast<char>(c);
  }
  out.Commit(static_cast<size_t>(text - start));
}

}  // namespace vormix
