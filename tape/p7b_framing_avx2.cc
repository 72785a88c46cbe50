#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "tape/p7b_framing_paths.h"

namespace vormix {

// Most of a record is passed over 128 bytes at a time, with one test for
// the four vectors.
__attribute__((target("avx2"))) size_t NextStartAvx2(const uint8_t* at,
                                                     size_t from, size_t end) {
  size_t i = from;
  for (; i + 128 <= end; i += 128) {
    const __m256i* v = reinterpret_cast<const __m256i*>(at + i);
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1)),
        _mm256_or_si256(_mm256_loadu_si256(v + 2), _mm256_loadu_si256(v + 3)));
    if (_mm256_movemask_epi8(any) != 0) break;
  }
  for (; i + 64 <= end; i += 64) {
    const __m256i low =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i));
    const __m256i high =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i + 32));
    if (_mm256_movemask_epi8(_mm256_or_si256(low, high)) != 0) {
      const uint64_t starts =
          static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
          uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
      return i + static_cast<size_t>(__builtin_ctzll(starts));
    }
  }
  return i;
}

// A frame's seven low bits, their top three shifted onto the bottom four,
// leave the parity of all seven in a nibble, which one shuffle looks up.
// Each byte lane of the sum counts the odd frames at its place, up to 255
// of them, before _mm256_sad_epu8 adds the lanes.
__attribute__((target("avx2"))) size_t OddFramesAvx2(const uint8_t* frames,
                                                     size_t n) {
  const __m256i parities = _mm256_setr_epi8(
      0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0,  // lane 0
      0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0);
  const __m256i seven = _mm256_set1_epi8(0x7F);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const size_t whole = n - n % 32;
  size_t odd = 0;
  size_t i = 0;
  while (i < whole) {
    const size_t stop = whole - i < 255 * 32 ? whole : i + 255 * 32;
    __m256i lanes = _mm256_setzero_si256();
    // Two vectors a turn: with one, 4 of the turn's 10 instructions are
    // the loop's own.
#pragma GCC unroll 2
    for (; i < stop; i += 32) {
      const __m256i x = _mm256_and_si256(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frames + i)),
          seven);
      // The shift brings the next byte's bits only above the nibble kept.
      const __m256i folded = _mm256_and_si256(
          _mm256_xor_si256(x, _mm256_srli_epi16(x, 4)), nibble);
      lanes = _mm256_add_epi8(lanes, _mm256_shuffle_epi8(parities, folded));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i pairs = _mm_add_epi64(_mm256_castsi256_si128(sums),
                                        _mm256_extracti128_si256(sums, 1));
    odd += static_cast<size_t>(_mm_cvtsi128_si64(pairs)) +
           static_cast<size_t>(_mm_extract_epi64(pairs, 1));
  }
  return odd;
}

}  // namespace vormix
