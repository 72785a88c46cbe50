// WordBuffer: the record just read after the labels, packed into 60-bit
// words.
#ifndef VORMIX_PFDUMP_WORD_BUFFER_H_
#define VORMIX_PFDUMP_WORD_BUFFER_H_

#include <cstdint>
#include <memory>

#include "tape/six_bit.h"

namespace vormix {

class WordBuffer {
 public:
  static constexpr int32_t kCapacity = 2048;

  // The slots start as zero.
  WordBuffer() : slots_(new Word60[kCapacity]()) {}

  // Word w of the latest record; 0 for every w at or past its word count,
  // so that no word of an earlier record is ever read again, and for every
  // w when its count was above kCapacity, since then no slot holds it.
  Word60 word(int32_t w) const {
    const int32_t held = count_ <= kCapacity ? count_ : 0;
    return w >= 0 && w < held ? slots_[w] : 0;
  }

  int32_t count() const { return count_; }

  // Slots 0 to count() - 1.
  const Word60* words() const { return slots_.get(); }

 private:
  friend int32_t PackBitStringWords(const BitString& bits, WordBuffer& buffer);

  std::unique_ptr<Word60[]> slots_;
  int32_t count_ = 0;
};

// Packs a record of n bytes (0 to 4096) into floor(8n / 60) words, word w
// being six-bit characters 10w to 10w + 9. Sets the count and returns it;
// a count above kCapacity fills no slot.
int32_t PackRecordWords(const uint8_t* bytes, int32_t n, WordBuffer& buffer);

// The same for a bit string: bits.chars / 10 words.
int32_t PackBitStringWords(const BitString& bits, WordBuffer& buffer);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_WORD_BUFFER_H_
