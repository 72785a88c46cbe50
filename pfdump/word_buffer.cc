#include "pfdump/word_buffer.h"

namespace vormix {

int32_t PackRecordWords(const uint8_t* bytes, int32_t n, WordBuffer& buffer) {
  const int32_t words = WholeUnits(n, 60);
  buffer.count_ = words;
  if (words > WordBuffer::kCapacity) return words;
  Word60* slots = buffer.slots_.get();
  for (int32_t w = 0; w < words; ++w) slots[w] = LoadWord60(bytes, w);
  return words;
}

}  // namespace vormix
