#include "tape/six_bit.h"

#include "tape/display_code.h"

namespace vormix {

uint8_t GetSixBitChar(const uint8_t* bytes, int32_t n) {
  const int64_t bit = 6 * int64_t{n};
  const uint8_t* b = bytes + bit / 8;
  const int offset = static_cast<int>(bit % 8);  // 0, 2, 4 or 6
  if (offset <= 2) return static_cast<uint8_t>((b[0] >> (2 - offset)) & 077);
  const int high = 8 - offset;  // bits of the character in byte b
  const int low = 6 - high;     // bits in byte b + 1
  return static_cast<uint8_t>(((b[0] & ((1 << high) - 1)) << low) |
                              (b[1] >> (8 - low)));
}

int32_t GetTwelveBitChar(const uint8_t* bytes, int32_t n) {
  return (GetSixBitChar(bytes, 2 * n) << 6) | GetSixBitChar(bytes, 2 * n + 1);
}

uint32_t GetWordField(Word60 word, int32_t topBit, int32_t width) {
  const uint32_t mask = (uint32_t{1} << width) - 1;
  return static_cast<uint32_t>(word >> (topBit - width + 1)) & mask;
}

char GetWordDisplayChar(Word60 word, int32_t k) {
  return DisplayCodeTable[GetWordChar(word, k)];
}

void GetWordDisplayString(Word60 word, int32_t start, int32_t count,
                          char* out) {
  int32_t i = 0;
  for (; i < count; ++i) out[i] = GetWordDisplayChar(word, start + i);
  out[i] = '\0';
}

}  // namespace vormix
