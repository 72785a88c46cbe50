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

BitString PackFrames(const uint8_t* frames, int32_t n, uint8_t* bits) {
  uint8_t* out = bits;
  int32_t i = 0;
  // Eight frames make six bytes, stored with an 8-byte store whose last
  // two bytes the next store (or the room's zero bytes) covers.
  for (; i + 8 <= n; i += 8) {
    uint64_t packed = JoinEightFrames(frames + i) << 16;
    if (kLittleEndianHost) packed = __builtin_bswap64(packed);
    std::memcpy(out, &packed, sizeof packed);
    out += 6;
  }
  // Four frames make three bytes.
  for (; i + 4 <= n; i += 4) {
    const uint32_t group = uint32_t{frames[i] & 077u} << 18 |
                           uint32_t{frames[i + 1] & 077u} << 12 |
                           uint32_t{frames[i + 2] & 077u} << 6 |
                           uint32_t{frames[i + 3] & 077u};
    out[0] = static_cast<uint8_t>(group >> 16);
    out[1] = static_cast<uint8_t>(group >> 8);
    out[2] = static_cast<uint8_t>(group);
    out += 3;
  }
  uint32_t group = 0;
  const int32_t left = n - i;
  for (int32_t k = 0; k < 4; ++k) {
    group = group << 6 | (k < left ? frames[i + k] & 077u : 0);
  }
  const int32_t tail = (6 * left + 7) / 8;
  for (int32_t k = 0; k < tail; ++k) {
    *out++ = static_cast<uint8_t>(group >> (16 - 8 * k));
  }
  const int32_t length = static_cast<int32_t>(out - bits);
  for (int k = 0; k < 16; ++k) *out++ = 0;
  return {bits, length, n};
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
