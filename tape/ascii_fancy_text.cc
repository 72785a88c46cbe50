#include "tape/ascii_fancy_text.h"

#include "base/vector_paths.h"
#include "tape/six_words_avx512.h"

#if VORMIX_X86_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace vormix {

char* WriteAsciiFancyWord(Word60 word, char* text) {
  // Each of the first four is stored, and kept only when nonzero: no
  // branch for a zero that text puts anywhere.
  for (int shift = 48; shift > 0; shift -= 12) {
    const uint32_t c = (word >> shift) & 07777;
    *text = static_cast<char>(c);
    text += c != 0;
  }
  const uint32_t last = word & 07777;
  *text++ = last != 0 ? static_cast<char>(last) : '\n';
  return text;
}

namespace {

#if VORMIX_X86_VECTOR_PATHS

// The shuffles that compact the text of a pair of words, whose characters
// 0 to 4 and 5 to 9 sit in bytes 0 to 9 of a vector: by the masks of which
// of the first four characters of word 0 (bits 0 to 3) and of word 1
// (bits 4 to 7) are zero, the bytes the pair keeps, in order (each word's
// fifth always gives one), and their number.
struct PairShuffles {
  alignas(16) uint8_t shuffle[256][16];
  uint8_t kept[256];
  PairShuffles() {
    for (int zeros = 0; zeros < 256; ++zeros) {
      int n = 0;
      for (int k = 0; k < 10; ++k) {
        if (k % 5 == 4 || !(zeros & (1 << (k < 5 ? k : k - 1)))) {
          shuffle[zeros][n++] = static_cast<uint8_t>(k);
        }
      }
      kept[zeros] = static_cast<uint8_t>(n);
      for (; n < 16; ++n) shuffle[zeros][n] = 0x80;
    }
  }
};

const PairShuffles kPairShuffles;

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

// The text of the quads of words from word *w (even) of record at text,
// while both of a quad's 16-byte loads stay within the record and the
// quad lies before word end; sets *w to the word after the last one
// written and returns the end of the text.
__attribute__((target("avx2"))) char* WriteAsciiFancyQuads(
    const RecordWords& record, int32_t* w, int32_t end, char* text) {
  const int32_t pairs = WholeLoadablePairs(record.length(), end);
  int32_t p = *w / 2;
  for (; p + 1 < pairs; p += 2) {
    text = WriteAsciiFancyQuad(record.bytes() + 15 * p, text);
  }
  if (p > *w / 2) *w = 2 * p;
  return text;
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

VORMIX_AVX512_WARNINGS_OFF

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

// The text of groups of six words from word *w (even) of record, at text,
// while a group lies before word end: the characters kept compressed
// together, a line feed for each zero fifth; sets *w to the word after the
// last one written and returns the end of the text.
VORMIX_AVX512_TARGET char* WriteAsciiFancySixes(const RecordWords& record,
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

VORMIX_AVX512_WARNINGS_ON

#endif  // VORMIX_X86_VECTOR_PATHS

}  // namespace

char* WriteAsciiFancyWords(const RecordWords& record, int32_t first,
                           int32_t count, AsciiFancyData data, char* text) {
  const int32_t end = first + count;
  int32_t w = first;
  // The pairs start at an even word.
  if (w < end && (w & 1) != 0)
    text = WriteAsciiFancyWord(record.word(w++), text);
#if VORMIX_X86_VECTOR_PATHS
  if (Avx512PathsOn()) text = WriteAsciiFancySixes(record, &w, end, text);
  if (data == AsciiFancyData::kText && Avx2PathsOn()) {
    text = WriteAsciiFancyQuads(record, &w, end, text);
  }
  if (Ssse3PathsOn()) {
    text =
        data == AsciiFancyData::kText
            ? WriteAsciiFancyPairs<AsciiFancyData::kText>(record, &w, end, text)
            : WriteAsciiFancyPairs<AsciiFancyData::kRecords>(record, &w, end,
                                                             text);
  }
#else
  static_cast<void>(data);
#endif
  for (; w < end; ++w) text = WriteAsciiFancyWord(record.word(w), text);
  return text;
}

}  // namespace vormix
