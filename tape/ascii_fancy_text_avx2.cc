#include <immintrin.h>

#include <cstdint>

#include "tape/ascii_fancy_text_paths.h"
#include "tape/six_bit.h"

namespace vormix {
namespace {

// WriteAsciiFancyPair's steps on two pairs at once, the 15 bytes at quad
// in lane 0 and the 15 after them in lane 1 (31 bytes may be read), for
// text: every pair compacted; returns the end of the text.
__attribute__((target("avx2"))) char* WriteAsciiFancyQuad(const uint8_t* quad,
                                                          char* text) {
  const __m256i kFirst =
      _mm256_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1,
                       0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1);
  const __m256i kSecond = _mm256_setr_epi8(
      1, 2, 4, 5, 7, 8, 10, 11, 13, 14, -1, -1, -1, -1, -1, -1,  //
      1, 2, 4, 5, 7, 8, 10, 11, 13, 14, -1, -1, -1, -1, -1, -1);
  const __m256i kEven = _mm256_set1_epi16(0x00FF);
  const __m256i kLowNibbles = _mm256_set1_epi8(0x0F);
  const __m256i kLineFeeds =
      _mm256_setr_epi8(0, 0, 0, 0, '\n', 0, 0, 0, 0, '\n', 0, 0, 0, 0, 0, 0,  //
                       0, 0, 0, 0, '\n', 0, 0, 0, 0, '\n', 0, 0, 0, 0, 0, 0);

  const __m256i bytes = _mm256_inserti128_si256(
      _mm256_castsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad + 15)), 1);
  const __m256i a = _mm256_shuffle_epi8(bytes, kFirst);
  const __m256i b = _mm256_shuffle_epi8(bytes, kSecond);
  const __m256i evenLow =
      _mm256_or_si256(_mm256_andnot_si256(kLowNibbles, _mm256_slli_epi16(a, 4)),
                      _mm256_and_si256(kLowNibbles, _mm256_srli_epi16(b, 4)));
  const __m256i bits =
      _mm256_or_si256(_mm256_and_si256(a, _mm256_set1_epi16(0x0FFF)),
                      _mm256_and_si256(b, _mm256_set1_epi16(-16)));
  const __m256i zero = _mm256_cmpeq_epi8(bits, _mm256_setzero_si256());
  const __m256i low =
      _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(kEven, evenLow),
                                      _mm256_andnot_si256(kEven, b)),
                      _mm256_and_si256(zero, kLineFeeds));

  const uint32_t dropped =
      static_cast<uint32_t>(_mm256_movemask_epi8(zero)) & 0x01EF01EF;
  const uint32_t zeros0 = (dropped & 0xF) | (dropped >> 1 & 0xF0);
  const uint32_t zeros1 = (dropped >> 16 & 0xF) | (dropped >> 17 & 0xF0);
  const __m256i shuffle = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_load_si128(
          reinterpret_cast<const __m128i*>(kPairShuffles.shuffle[zeros0]))),
      _mm_load_si128(
          reinterpret_cast<const __m128i*>(kPairShuffles.shuffle[zeros1])),
      1);
  const __m256i compacted = _mm256_shuffle_epi8(low, shuffle);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text),
                   _mm256_castsi256_si128(compacted));
  text += kPairShuffles.kept[zeros0];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text),
                   _mm256_extracti128_si256(compacted, 1));
  return text + kPairShuffles.kept[zeros1];
}

}  // namespace

// The text of the quads of words from word *w (even) of record at text,
// while both of a quad's 16-byte loads stay within the record and the
// quad lies before word end; sets *w to the word after the last one
// written and returns the end of the text.
__attribute__((target("avx2"))) char* WriteAsciiFancyQuadsAvx2(
    const RecordWords& record, int32_t* w, int32_t end, char* text) {
  const int32_t pairs = WholeLoadablePairs(record.length(), end);
  int32_t p = *w / 2;
  for (; p + 1 < pairs; p += 2) {
    text = WriteAsciiFancyQuad(record.bytes() + 15 * p, text);
  }
  if (p > *w / 2) *w = 2 * p;
  return text;
}

}  // namespace vormix
