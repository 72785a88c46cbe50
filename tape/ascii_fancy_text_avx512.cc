#include <immintrin.h>

#include <cstdint>

#include "tape/ascii_fancy_text_paths.h"
#include "tape/six_words_avx512.h"

VORMIX_AVX512_WARNINGS_OFF

namespace vormix {
namespace {

// The characters of six words in the 64-bit lanes of SixWordsAvx512: lane
// q holds characters 4q to 4q + 3, character 4q + k in its bytes k, and
// that character's top four bits in its byte k + 4 (low four bits).
// Characters 30 and 31 of lane 7 are past the words.
constexpr uint64_t CharLanes(bool fifth) {
  uint64_t lanes = 0;
  for (int i = 0; i < 30; ++i) {
    if (!fifth || i % 5 == 4) lanes |= uint64_t{1} << (8 * (i / 4) + i % 4);
  }
  return lanes;
}
constexpr uint64_t kSixWordsChars = CharLanes(false);
constexpr uint64_t kFifthChars = CharLanes(true);

}  // namespace

// The text of groups of six words from word *w (even) of record, at text,
// while a group lies before word end: the characters kept compressed
// together, a line feed for each zero fifth; sets *w to the word after the
// last one written and returns the end of the text.
VORMIX_AVX512_TARGET char* WriteAsciiFancySixesAvx512(const RecordWords& record,
                                                      int32_t* w, int32_t end,
                                                      char* text) {
  // Of character 4q + k, the low 8 bits from bit 36 - 12k of lane q's
  // value (bytes k), its top four from bit 44 - 12k (bytes k + 4).
  alignas(64) static constexpr uint8_t kCharBits[64] = {
      36, 24, 12, 0, 44, 32, 20, 8, 36, 24, 12, 0, 44, 32, 20, 8,
      36, 24, 12, 0, 44, 32, 20, 8, 36, 24, 12, 0, 44, 32, 20, 8,
      36, 24, 12, 0, 44, 32, 20, 8, 36, 24, 12, 0, 44, 32, 20, 8,
      36, 24, 12, 0, 44, 32, 20, 8, 36, 24, 12, 0, 44, 32, 20, 8};
  const __m512i charBits =
      _mm512_load_si512(reinterpret_cast<const void*>(kCharBits));
  const __m512i topBits = _mm512_set1_epi64(0x0F0F0F0F00000000);
  const __m512i lineFeeds = _mm512_set1_epi8('\n');
  int32_t v = *w;
  for (; v + 6 <= end; v += 6) {
    const __m512i fields = _mm512_multishift_epi64_epi8(
        charBits, SixWordsAvx512(record.bytes() + 15 * v / 2));
    // Each character's bytes k and k + 4 ored into byte k.
    const __m512i bits = _mm512_or_si512(
        fields, _mm512_srli_epi64(_mm512_and_si512(fields, topBits), 32));
    const uint64_t zeros = _mm512_testn_epi8_mask(bits, bits);
    const uint64_t kept = kSixWordsChars & ~(zeros & ~kFifthChars);
    const __m512i line = _mm512_maskz_compress_epi8(
        kept, _mm512_mask_blend_epi8(zeros & kFifthChars, fields, lineFeeds));
    _mm512_storeu_si512(text, line);
    text += __builtin_popcountll(kept);
  }
  *w = v;
  return text;
}

}  // namespace vormix

VORMIX_AVX512_WARNINGS_ON
