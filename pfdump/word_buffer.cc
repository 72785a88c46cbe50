#include "pfdump/word_buffer.h"

#include "base/vector_paths.h"

#if VORMIX_SSSE3_PATHS
#include <tmmintrin.h>
#endif

namespace vormix {
namespace {

#if VORMIX_SSSE3_PATHS

// Words 0 and 1 of the 15 bytes at pair (16 may be read) into words[0] and
// words[1]. Word 0 is bytes 0 to 7 shifted down by four bits, word 1 the
// low 60 bits of bytes 7 to 14, each read most significant byte first.
__attribute__((target("ssse3"))) void PackWordPair(const uint8_t* pair,
                                                   Word60* words) {
  const __m128i kBigEndian =
      _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 14, 13, 12, 11, 10, 9, 8, 7);
  const __m128i raw = _mm_shuffle_epi8(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair)), kBigEndian);
  const __m128i shifted = _mm_srli_epi64(raw, 4);
  const __m128i masked =
      _mm_and_si128(raw, _mm_set1_epi64x(static_cast<int64_t>(kWord60Mask)));
  // Lane 0 from shifted, lane 1 from masked.
  const __m128i pairWords = _mm_castpd_si128(
      _mm_move_sd(_mm_castsi128_pd(masked), _mm_castsi128_pd(shifted)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(words), pairWords);
}

// The first pairs of words of a record of n bytes into slots, while a
// 16-byte load stays within the record, and at most words words; gives
// the number of words packed.
__attribute__((target("ssse3"))) int32_t PackWordPairs(const uint8_t* bytes,
                                                       int32_t n, int32_t words,
                                                       Word60* slots) {
  const int32_t pairs = WholeLoadablePairs(n, words);
  for (int32_t p = 0; p < pairs; ++p) {
    PackWordPair(bytes + 15 * p, slots + 2 * p);
  }
  return 2 * pairs;
}

#endif  // VORMIX_SSSE3_PATHS

}  // namespace

int32_t PackRecordWords(const uint8_t* bytes, int32_t n, WordBuffer& buffer) {
  return PackBitStringWords(BitStringOf(bytes, n), buffer);
}

int32_t PackBitStringWords(const BitString& bits, WordBuffer& buffer) {
  const uint8_t* bytes = bits.bytes;
  const int32_t n = bits.length;
  const int32_t words = bits.chars / 10;
  buffer.count_ = words;
  if (words > WordBuffer::kCapacity) return words;
  Word60* slots = buffer.slots_.get();
  int32_t w = 0;
#if VORMIX_SSSE3_PATHS
  if (Ssse3PathsOn()) w = PackWordPairs(bytes, n, words, slots);
#endif
  for (; w < words; ++w) slots[w] = LoadWord60(bytes, w);
  return words;
}

}  // namespace vormix
