#include <tmmintrin.h>

#include <cstdint>

#include "pfdump/word_images_paths.h"
#include "tape/six_bit.h"

namespace vormix {
namespace {

// The images of words 0 and 1 of the 15 bytes at pair (16 may be read) at
// out. Word 0 is bytes 0 to 7 shifted down by four bits, word 1 the low 60
// bits of bytes 7 to 14, each read most significant byte first; x86-64
// stores each least significant byte first, as the images are.
__attribute__((target("ssse3"))) void WriteWordPairImages(const uint8_t* pair,
                                                          char* out) {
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
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pairWords);
}

}  // namespace

__attribute__((target("ssse3"))) int32_t WriteWordPairsImagesSsse3(
    const RecordWords& record, int32_t w, int32_t end, char* out) {
  const int32_t pairs = WholeLoadablePairs(record.length(), end);
  for (int32_t p = w / 2; p < pairs; ++p) {
    WriteWordPairImages(record.bytes() + 15 * p, out);
    out += 16;
  }
  return pairs > w / 2 ? 2 * pairs : w;
}

}  // namespace vormix
