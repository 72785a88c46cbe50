#include "pfdump/word_buffer.h"

namespace vormix {

int32_t PackRecordWords(const uint8_t* bytes, int32_t n, WordBuffer& buffer) {
  const int32_t words = WholeUnits(n, 60);
  buffer.count_ = words;
  if (words > WordBuffer::kCapacity) return words;
  Word60* slots = buffer.slots_.get();
  // Two words fill 15 bytes. Taken in pairs, each word's start (on a byte
  // boundary or half-way into one) is known without a test.
  int32_t w = 0;
  for (; w + 1 < words; w += 2) {
    slots[w] = LoadWord60(bytes, w);
    slots[w + 1] = LoadWord60(bytes, w + 1);
  }
  if (w < words) slots[w] = LoadWord60(bytes, w);
  return words;
}

}  // namespace vormix
