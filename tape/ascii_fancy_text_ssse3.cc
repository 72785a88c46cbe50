#include <immintrin.h>

#include <cstdint>

#include "tape/ascii_fancy_text_paths.h"
#include "tape/six_bit.h"

namespace vormix {

const PairShuffles kPairShuffles;

namespace {

// The text of two words, the 15 bytes at pair (16 may be read), at text;
// returns its end. Character i (0 to 9) of the pair is the 12 bits at bit
// 12i: an even one is all of byte 3j and the top half of byte 3j + 1
// (j = i / 2), an odd one the bottom half of byte 3j + 1 and all of byte
// 3j + 2. Lane i of A holds the first of its two bytes, lane i of B the
// second; lanes 10 to 15 are zero.
template <AsciiFancyData kData>
__attribute__((target("ssse3"))) char* WriteAsciiFancyPair(const uint8_t* pair,
                                                           char* text) {
  const __m128i kFirst =
      _mm_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1);
  const __m128i kSecond =
      _mm_setr_epi8(1, 2, 4, 5, 7, 8, 10, 11, 13, 14, -1, -1, -1, -1, -1, -1);
  const __m128i kEven = _mm_set1_epi16(0x00FF);     // bytes of even characters
  const __m128i kLowNibbles = _mm_set1_epi8(0x0F);  // per byte
  const __m128i kLineFeeds = _mm_setr_epi8(0, 0, 0, 0, '\n', 0, 0, 0, 0, '\n',
                                           0, 0, 0, 0, 0, 0);  // fifth places

  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
  const __m128i a = _mm_shuffle_epi8(bytes, kFirst);
  const __m128i b = _mm_shuffle_epi8(bytes, kSecond);
  // Low 8 bits: the bottom half of A and the top half of B for an even
  // character (the 16-bit shifts move no bit across a byte that the masks
  // keep), all of B for an odd one.
  const __m128i evenLow =
      _mm_or_si128(_mm_andnot_si128(kLowNibbles, _mm_slli_epi16(a, 4)),
                   _mm_and_si128(kLowNibbles, _mm_srli_epi16(b, 4)));
  __m128i low =
      _mm_or_si128(_mm_and_si128(kEven, evenLow), _mm_andnot_si128(kEven, b));
  // All 12 bits: A and the top half of B for an even character, the bottom
  // half of A and B for an odd one.
  const __m128i bits = _mm_or_si128(_mm_and_si128(a, _mm_set1_epi16(0x0FFF)),
                                    _mm_and_si128(b, _mm_set1_epi16(-16)));
  const __m128i zero = _mm_cmpeq_epi8(bits, _mm_setzero_si128());
  // A zero fifth character gives a line feed; its low bits are zero.
  low = _mm_or_si128(low, _mm_and_si128(zero, kLineFeeds));

  // Zero characters in the first four places of either word are dropped.
  const int dropped = _mm_movemask_epi8(zero) & 0x1EF;
  if (kData == AsciiFancyData::kRecords && dropped == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text), low);  // in place
    return text + 10;
  }
  const int zeros = (dropped & 0xF) | (dropped >> 1 & 0xF0);
  const __m128i shuffle = _mm_load_si128(
      reinterpret_cast<const __m128i*>(kPairShuffles.shuffle[zeros]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text),
                   _mm_shuffle_epi8(low, shuffle));
  return text + kPairShuffles.kept[zeros];
}

// The text of the pairs of words from word *w (even) of record at text,
// while a 16-byte load stays within the record and the pair lies before
// word end; sets *w to the word after the last one written and returns the
// end of the text.
template <AsciiFancyData kData>
__attribute__((target("ssse3"))) char* WriteAsciiFancyPairs(
    const RecordWords& record, int32_t* w, int32_t end, char* text) {
  const int32_t pairs = WholeLoadablePairs(record.length(), end);
  for (int32_t p = *w / 2; p < pairs; ++p) {
    text = WriteAsciiFancyPair<kData>(record.bytes() + 15 * p, text);
  }
  if (pairs > *w / 2) *w = 2 * pairs;
  return text;
}

}  // namespace

char* WriteAsciiFancyPairsSsse3(const RecordWords& record, int32_t* w,
                                int32_t end, AsciiFancyData data, char* text) {
  return data == AsciiFancyData::kText
             ? WriteAsciiFancyPairs<AsciiFancyData::kText>(record, w, end, text)
             : WriteAsciiFancyPairs<AsciiFancyData::kRecords>(record, w, end,
                                                              text);
}

}  // namespace vormix
