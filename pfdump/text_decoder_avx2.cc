// The AVX2 path of the six-bit text (pfdump/text_decoder_paths.h): six
// words' 60 codes in two vectors, looked up in the character set by
// shuffles; built only where the vector paths are.
#include <immintrin.h>

#include <cstdint>

#include "pfdump/text_decoder_paths.h"

namespace vormix {
namespace {

// Gathers six-bit codes 4g to 4g + 3, for groups g = 0 to 7, of the bytes
// in lane 0 (bytes 0 to 11) and lane 1 (bytes 12 to 23) of in, one code a
// byte: each group of three bytes gives four codes.
__attribute__((target("avx2"))) inline __m256i GroupCodes(__m256i in) {
  const __m256i kGroups = _mm256_setr_epi8(
      1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  // lane 0
      1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
  const __m256i groups = _mm256_shuffle_epi8(in, kGroups);
  // Codes 0 and 2 of each group shifted down with a high multiply, codes 1
  // and 3 up with a low one.
  const __m256i even = _mm256_mulhi_epu16(
      _mm256_and_si256(groups, _mm256_set1_epi32(0x0FC0FC00)),
      _mm256_set1_epi32(0x04000040));
  const __m256i odd = _mm256_mullo_epi16(
      _mm256_and_si256(groups, _mm256_set1_epi32(0x003F03F0)),
      _mm256_set1_epi32(0x01000010));
  return _mm256_or_si256(even, odd);
}

// Codes 0 to 31 of the bit string at bytes, one a byte (28 bytes are
// read): bytes 0 to 11 go to lane 0, 12 to 23 to lane 1.
__attribute__((target("avx2"))) inline __m256i UnpackCodes(
    const uint8_t* bytes) {
  return GroupCodes(_mm256_inserti128_si256(
      _mm256_castsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 12)), 1));
}

// The table's bytes for 32 codes (00 to 77). quarters[0] is bytes 0 to 15
// of the table, quarters[q] for q = 1 to 3 bytes 16q to 16q + 15 exclusive-
// or'ed with the quarter before. A shuffle reads the low four bits of each
// code, or gives 0 where bit 7 is set: shuffling each quarter q by the code
// less 16q, which sets bit 7 for a code below 16q, corrects the byte of
// quarter q - 1 into that of quarter q for the codes from 16q up.
__attribute__((target("avx2"))) inline __m256i LookUpCodes(
    __m256i codes, const __m256i* quarters) {
  __m256i bytes = _mm256_shuffle_epi8(quarters[0], codes);
  for (int q = 1; q < 4; ++q) {
    const __m256i below =
        _mm256_sub_epi8(codes, _mm256_set1_epi8(static_cast<char>(16 * q)));
    bytes = _mm256_xor_si256(bytes, _mm256_shuffle_epi8(quarters[q], below));
  }
  return bytes;
}

// A bit for each of the 32 codes that is 00.
__attribute__((target("avx2"))) inline uint64_t ZeroCodes(__m256i codes) {
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(codes, _mm256_setzero_si256())));
}

// Where a word's line feed goes and how far its text advances, by the
// 00s among its characters and the last two of the word before it: bit k
// + 2 of the index is set when character k is 00, bits 0 and 1 when
// characters 8 and 9 of the word before are. The word's ten characters
// are stored at the text; a word that ends a line puts its line feed
// after its last character before its trailing 00 run (over it), and
// when that run is the whole word and the word before ended no line with
// a 00, over that 00 too (position -1); its text then ends after the line
// feed. A word that ends no line advances by its ten characters, and the
// line feed put at position 10 is stored over by what comes next.
struct LineFeedStep {
  int8_t position;
  int8_t advance;
};

struct LineFeedSteps {
  LineFeedStep steps[4096];
  constexpr LineFeedSteps() : steps() {
    for (int index = 0; index < 4096; ++index) {
      const int word = index >> 2;
      int trailing = 0;
      while (trailing < 10 && (word >> (9 - trailing) & 1) != 0) ++trailing;
      const bool endsLine = trailing >= 2;
      const bool zeroBefore = (index & 3) == 2;  // a 00 last, and no line end
      const int position =
          !endsLine ? 10 : 10 - trailing - (trailing == 10 && zeroBefore);
      steps[index] = {static_cast<int8_t>(position),
                      static_cast<int8_t>(position + endsLine)};
    }
  }
};

constexpr LineFeedSteps kLineFeedSteps;

}  // namespace

// A group of words that ends no line is stored whole; one that does is
// stored word by word with its line feeds (kLineFeedSteps).
__attribute__((target("avx2"))) int32_t WriteSixBitTextAvx2(
    const RecordWords& record, int32_t w, int32_t end, const char* table,
    char** text, int32_t* pendingZeros, bool* open) {
  // A group's codes are unpacked into vectors of codes 0 to 31 and 28 to
  // 59, from bytes 0 and 21 of the group, which starts at byte 7.5w; the
  // loads reach 49 bytes past it.
  if ((w & 1) != 0 || w + 6 > end || 15 * w / 2 + 49 > record.length()) {
    return w;
  }
  __m256i quarters[4];
  for (int q = 0; q < 4; ++q) {
    quarters[q] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * q)));
  }
  for (int q = 3; q > 0; --q) {
    quarters[q] = _mm256_xor_si256(quarters[q], quarters[q - 1]);
  }
  char* out = *text;
  // The 00 held back is stored, as the 00 last character of a word that
  // ended no line.
  out[0] = table[0];
  out += *pendingZeros;
  uint64_t lastTwo = static_cast<uint64_t>(*pendingZeros) << 1;
  for (; w + 6 <= end && 15 * w / 2 + 49 <= record.length(); w += 6) {
    const uint8_t* const group = record.bytes() + 15 * w / 2;
    const __m256i first = UnpackCodes(group);
    const __m256i second = UnpackCodes(group + 21);
    const __m256i firstText = LookUpCodes(first, quarters);
    const __m256i secondText = LookUpCodes(second, quarters);
    const uint64_t zeros = ZeroCodes(first) | ZeroCodes(second) << 28;
    const uint64_t lineEnds = zeros & (zeros >> 1) & kCharEights;
    if (lineEnds == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), firstText);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 28), secondText);
      out += 60;
    } else {
      // Word by word: each word's ten characters at the start of a vector.
      // Codes 0 to 29 are bytes 0 to 29 of the first text, codes 30 to 59
      // bytes 2 to 31 of the second.
      const __m128i firstLow = _mm256_castsi256_si128(firstText);
      const __m128i firstHigh = _mm256_extracti128_si256(firstText, 1);
      const __m128i secondLow = _mm256_castsi256_si128(secondText);
      const __m128i secondHigh = _mm256_extracti128_si256(secondText, 1);
      const __m128i words[6] = {firstLow,
                                _mm_alignr_epi8(firstHigh, firstLow, 10),
                                _mm_srli_si128(firstHigh, 4),
                                _mm_srli_si128(secondLow, 2),
                                _mm_alignr_epi8(secondHigh, secondLow, 12),
                                _mm_srli_si128(secondHigh, 6)};
      const uint64_t flags = zeros << 2 | lastTwo;
      for (int j = 0; j < 6; ++j) {
        const LineFeedStep step =
            kLineFeedSteps.steps[flags >> (10 * j) & 0xFFF];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), words[j]);
        out[step.position] = '\n';
        out += step.advance;
      }
    }
    lastTwo = zeros >> 58;
  }
  // A 00 last character of a word that ended no line is held back.
  const int32_t held = lastTwo == 2;
  *text = out - held;
  *pendingZeros = held;
  *open = lastTwo != 3;
  return w;
}

}  // namespace vormix
