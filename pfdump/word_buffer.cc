#include "pfdump/word_buffer.h"

namespace vormix {

int32_t PackRecordWords(const uint8_t* bytes, int32_t n, WordBuffer& buffer) {
  const int32_t words = WholeUnits(n, 60);
  buffer.count_ = words;
  if (words > WordBuffer::kCapacity) return words;
  Word60* slots = buffer.slots_.get();
  ForEachWord60(bytes, words,
                [slots](int32_t w, Word60 word) { slots[w] = word; });
  return words;
}

}  // namespace vormix
