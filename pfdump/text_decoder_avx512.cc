// The AVX-512 path of the six-bit text (pfdump/text_decoder_paths.h): a
// group of six words is one vector of 60 characters, and the line ends are
// taken by masks, with no word-by-word step: each line end's trailing run
// of 00s is dropped but for its first character, which becomes the line
// feed, and the characters kept are compressed together. The masks are
// reckoned for eight groups at once, a 64-bit lane each, so that no long
// chain of scalar steps stands between a group's load and its store. Built
// only where the vector paths are.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "pfdump/text_decoder_paths.h"
#include "tape/six_words_avx512.h"

VORMIX_AVX512_WARNINGS_OFF

namespace vormix {
namespace {

// Bit i of a group's mask is its character i: character k of word j is
// bit 10j + k.
constexpr uint64_t kGroupChars = (uint64_t{1} << 60) - 1;

// The masks are reckoned on the characters in reverse order, where a
// word's trailing run starts at the bottom of its ten bits and one
// addition finds it: there bit b is character 59 - b, the ten bits of
// field f, from 10f up, are characters 9 down to 0 of word 5 - f, and bits
// 60 and 61 stand for the last two characters before the group.

// Bit 10f + k of the fields given by fields (bit f for field f), for k in
// from to to.
constexpr uint64_t FieldBits(int fields, int from, int to) {
  uint64_t bits = 0;
  for (int f = 0; f < 6; ++f) {
    if ((fields >> f & 1) == 0) continue;
    for (int k = from; k <= to; ++k) bits |= uint64_t{1} << (10 * f + k);
  }
  return bits;
}
constexpr uint64_t kLastChars = FieldBits(077, 0, 0);   // character 9
constexpr uint64_t kFirstChars = FieldBits(077, 9, 9);  // character 0
constexpr uint64_t kEvenFields = FieldBits(025, 0, 9);
constexpr uint64_t kOddFields = FieldBits(052, 0, 9);

// The groups of one pass: up to eight.
constexpr int kGroupsPerPass = 8;

// Lane i of v's lane indexes[i] (the low six bits).
VORMIX_AVX512_TARGET inline __m512i Permute(__m512i indexes, __m512i v) {
  return _mm512_permutexvar_epi8(indexes, v);
}

VORMIX_AVX512_TARGET inline __m512i LoadTable(const uint8_t* table) {
  return _mm512_load_si512(reinterpret_cast<const void*>(table));
}

// The same bits in each 64-bit lane.
VORMIX_AVX512_TARGET inline __m512i Lanes(uint64_t bits) {
  return _mm512_set1_epi64(static_cast<int64_t>(bits));
}

// Where the multishift takes each code: code 8q + k of 64-bit lane q of
// SixWordsAvx512 from bit 42 - 6k of its value.
struct CodeBits {
  alignas(64) uint8_t offsets[64];
  constexpr CodeBits() : offsets() {
    for (int i = 0; i < 64; ++i) {
      offsets[i] = static_cast<uint8_t>(42 - 6 * (i % 8));
    }
  }
};
constexpr CodeBits kCodeBits;

// Codes 0 to 59 of the six words at bytes, one a byte; lanes 60 to 63 are
// 00. Only the words' 45 bytes are read.
VORMIX_AVX512_TARGET inline __m512i SixWordCodes(const uint8_t* bytes) {
  return _mm512_and_si512(
      _mm512_multishift_epi64_epi8(LoadTable(kCodeBits.offsets),
                                   SixWordsAvx512(bytes)),
      _mm512_set1_epi8(077));
}

// Each lane's characters 0 to 59 in reverse order, or back: its 64 bits
// turned round (the bytes, then the bits of each byte), less the four
// below the 60.
VORMIX_AVX512_TARGET inline __m512i Reversed(__m512i masks) {
  const __m512i bytesRound = _mm512_shuffle_epi8(
      masks, _mm512_set_epi64(0x08090A0B0C0D0E0F, 0x0001020304050607,
                              0x08090A0B0C0D0E0F, 0x0001020304050607,
                              0x08090A0B0C0D0E0F, 0x0001020304050607,
                              0x08090A0B0C0D0E0F, 0x0001020304050607));
  return _mm512_srli_epi64(
      _mm512_gf2p8affine_epi64_epi8(bytesRound, Lanes(0x8040201008040201), 0),
      4);
}

// The run of set bits at the bottom of each field of each lane of bits,
// for the fields given (every other one, so that the carry out of a full
// field falls where no bit is).
VORMIX_AVX512_TARGET inline __m512i BottomRuns(__m512i bits, uint64_t fields) {
  const __m512i in = _mm512_and_si512(bits, Lanes(fields));
  const __m512i past = _mm512_add_epi64(in, Lanes(kLastChars & fields));
  return _mm512_andnot_si512(past, in);
}

// The groups of one pass, read and reckoned, to be written.
struct GroupPass {
  __m512i chars[kGroupsPerPass];
  // When lineEnds, lane g group g's: the characters kept, and those the
  // line feeds take.
  alignas(64) uint64_t kept[kGroupsPerPass];
  alignas(64) uint64_t feeds[kGroupsPerPass];
  // Bit g where group g's first line feed goes over the 00 before it.
  unsigned feedBefore;
  int groups;
  bool lineEnds;  // whether a word of them ends a line
};

// Reckons what the groups of pass keep and write, from their 00
// characters, zeros, after the group whose 00s are lane 7 of previous.
VORMIX_AVX512_TARGET inline void ReckonMasks(__m512i zeros, __m512i previous,
                                             GroupPass* pass) {
  const __m512i backwards = Reversed(zeros);
  // The last two characters before each group, as bits 60 and 61.
  const __m512i before = _mm512_slli_epi64(
      _mm512_and_si512(Reversed(_mm512_alignr_epi64(zeros, previous, 7)),
                       Lanes(3)),
      60);
  const __m512i runs = _mm512_or_si512(BottomRuns(backwards, kEvenFields),
                                       BottomRuns(backwards, kOddFields));
  // A run of one 00 ends no line.
  const __m512i dropped = _mm512_andnot_si512(
      _mm512_andnot_si512(_mm512_srli_epi64(runs, 1), Lanes(kLastChars)), runs);
  // The first character of each run dropped takes the line feed ...
  const __m512i firsts = _mm512_andnot_si512(
      _mm512_andnot_si512(Lanes(kFirstChars), _mm512_srli_epi64(dropped, 1)),
      dropped);
  // ... but for a word of ten 00s after a word that ended no line with a
  // 00: the line feed goes over that 00 instead.
  const __m512i zerosAndBefore = _mm512_or_si512(backwards, before);
  const __m512i overZero = _mm512_andnot_si512(
      _mm512_srli_epi64(zerosAndBefore, 2),
      _mm512_and_si512(_mm512_and_si512(firsts, Lanes(kFirstChars)),
                       _mm512_srli_epi64(zerosAndBefore, 1)));
  const __m512i feeds = _mm512_or_si512(_mm512_andnot_si512(overZero, firsts),
                                        _mm512_slli_epi64(overZero, 1));
  const __m512i kept = _mm512_andnot_si512(_mm512_andnot_si512(feeds, dropped),
                                           Lanes(kGroupChars));
  _mm512_store_si512(pass->feeds, Reversed(feeds));
  _mm512_store_si512(pass->kept, Reversed(kept));
  pass->feedBefore = _mm512_test_epi64_mask(overZero, Lanes(uint64_t{1} << 59));
}

// Reads the groups of a pass from word w, before word end, after the group
// whose 00s are *zerosBefore, which it sets to the pass's last; returns the
// word after them.
VORMIX_AVX512_TARGET inline int32_t ReadPass(const uint8_t* bytes, int32_t w,
                                             int32_t end, __m512i bytesOfCodes,
                                             uint64_t* zerosBefore,
                                             GroupPass* pass) {
  pass->groups = std::min(kGroupsPerPass, (end - w) / 6);
  // Each group's 00s go from a mask register to a lane of one vector
  // through general registers: stored and loaded as a vector, they would
  // wait for the stores to reach the cache.
  uint64_t zeros[kGroupsPerPass];
  uint64_t last = 0;
  const uint8_t* group = bytes + 15 * w / 2;
#pragma GCC unroll 8
  for (int g = 0; g < kGroupsPerPass; ++g, group += 45) {
    zeros[g] = 0;
    if (g < pass->groups) {
      const __m512i codes = SixWordCodes(group);
      zeros[g] = _mm512_testn_epi8_mask(codes, codes) & kGroupChars;
      pass->chars[g] = Permute(codes, bytesOfCodes);
      last = zeros[g];
    }
  }
  const __m512i zerosOfGroups = _mm512_set_epi64(
      static_cast<int64_t>(zeros[7]), static_cast<int64_t>(zeros[6]),
      static_cast<int64_t>(zeros[5]), static_cast<int64_t>(zeros[4]),
      static_cast<int64_t>(zeros[3]), static_cast<int64_t>(zeros[2]),
      static_cast<int64_t>(zeros[1]), static_cast<int64_t>(zeros[0]));
  pass->lineEnds =
      _mm512_test_epi64_mask(
          _mm512_and_si512(zerosOfGroups, _mm512_srli_epi64(zerosOfGroups, 1)),
          Lanes(kCharEights)) != 0;
  if (pass->lineEnds) {
    ReckonMasks(zerosOfGroups, Lanes(*zerosBefore), pass);
  }
  *zerosBefore = last;
  return w + 6 * pass->groups;
}

// Writes the text of a pass at out; returns its end.
VORMIX_AVX512_TARGET inline char* WritePass(const GroupPass& pass, char* out) {
  if (!pass.lineEnds) {
    // Text without a line end, most of many kinds of data: each group
    // whole.
    for (int g = 0; g < pass.groups; ++g) {
      _mm512_storeu_si512(out, pass.chars[g]);
      out += 60;
    }
    return out;
  }
  const __m512i lineFeeds = _mm512_set1_epi8('\n');
  for (int g = 0; g < pass.groups; ++g) {
    if ((pass.feedBefore >> g & 1) != 0) out[-1] = '\n';
    const uint64_t kept = pass.kept[g];
    const __m512i line = _mm512_maskz_compress_epi8(
        kept, _mm512_mask_blend_epi8(pass.feeds[g], pass.chars[g], lineFeeds));
    _mm512_storeu_si512(out, line);
    out += __builtin_popcountll(kept);
  }
  return out;
}

}  // namespace

// From the same state as the AVX2 path, giving the same bytes. Each pass is
// read while the one before it is written, so that the writing need not
// wait on the reckoning.
VORMIX_AVX512_TARGET int32_t WriteSixBitTextAvx512(
    const RecordWords& record, int32_t w, int32_t end, const char* table,
    char** text, int32_t* pendingZeros, bool* open) {
  // A group starts at byte 7.5w, and its 45 bytes lie within the record.
  if ((w & 1) != 0 || w + 6 > end) return w;
  const __m512i bytesOfCodes = _mm512_loadu_si512(table);
  const uint8_t* const bytes = record.bytes();
  char* out = *text;
  // The 00 held back is stored, as the 00 last character of a word that
  // ended no line.
  out[0] = table[0];
  out += *pendingZeros;
  // The 00s of the group before: the held 00 is its character 59.
  uint64_t zerosBefore = static_cast<uint64_t>(*pendingZeros) << 59;
  GroupPass passes[2];
  int next = 0;
  w = ReadPass(bytes, w, end, bytesOfCodes, &zerosBefore, &passes[next]);
  for (bool more = true; more;) {
    more = w + 6 <= end;
    if (more) {
      w = ReadPass(bytes, w, end, bytesOfCodes, &zerosBefore,
                   &passes[next ^ 1]);
    }
    out = WritePass(passes[next], out);
    next ^= 1;
  }
  // Bit 0: character 8 of the last word is 00; bit 1: character 9.
  const uint64_t lastTwo = zerosBefore >> 58;
  const int32_t held = lastTwo == 2;
  *text = out - held;
  *pendingZeros = held;
  *open = lastTwo != 3;
  return w;
}

}  // namespace vormix

VORMIX_AVX512_WARNINGS_ON
