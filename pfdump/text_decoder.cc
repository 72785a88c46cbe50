#include "pfdump/text_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "base/vector_paths.h"
#include "tape/ascii_fancy_text.h"
#include "tape/display_code.h"
#include "tape/six_words_avx512.h"

#if VORMIX_SSSE3_PATHS
#include <immintrin.h>
#endif

namespace vormix {
namespace {

// The two characters of each 12-bit pair of codes: a word takes five
// lookups.
using CodePairBytes = std::array<std::array<char, 2>, 4096>;

constexpr CodePairBytes MakeCodePairBytes(const char* table) {
  CodePairBytes bytes{};
  for (int codes = 0; codes < 4096; ++codes) {
    bytes[codes][0] = table[codes >> 6];
    bytes[codes][1] = table[codes & 077];
  }
  return bytes;
}

constexpr CodePairBytes kDisplayPairBytes =
    MakeCodePairBytes(kDisplayTextTable);
constexpr CodePairBytes kDisplay63PairBytes =
    MakeCodePairBytes(kDisplay63TextTable);

// The ten characters of word at text.
inline void WriteTenChars(Word60 word, const CodePairBytes& pairBytes,
                          char* text) {
  for (int i = 0; i < 5; ++i) {
    std::memcpy(text + 2 * i, pairBytes[(word >> (48 - 12 * i)) & 07777].data(),
                2);
  }
}

constexpr int kEscape74 = 074;
constexpr int kEscape76 = 076;

// The byte of each pair that an escape opens, indexed by its second code;
// -1 where the two codes are no pair (the byte 00 is a pair of 76).
using EscapePairs = std::array<int16_t, 64>;

constexpr EscapePairs MakeEscapePairs(int escape) {
  EscapePairs pairs{};
  for (int code = 0; code < 64; ++code) pairs[code] = -1;
  if (escape == kEscape76) {
    for (int code = 001; code <= 037; ++code) {
      pairs[code] = static_cast<int16_t>(0x60 + code);
    }
    for (int code = 040; code <= 077; ++code) {
      pairs[code] = static_cast<int16_t>(code - 040);
    }
  } else {
    pairs[001] = '@';
    pairs[002] = '^';
    pairs[004] = ':';
    pairs[007] = '`';
  }
  return pairs;
}

constexpr EscapePairs kPairsOf74 = MakeEscapePairs(kEscape74);
constexpr EscapePairs kPairsOf76 = MakeEscapePairs(kEscape76);

// The escape states of 6/12 between two codes, as LineState holds them:
// none, or a 74 or a 76 waiting for the code that may complete its pair.
enum EscapeState : uint8_t { kNoEscape, kPending74, kPending76 };
constexpr int kEscapeStates = 3;
constexpr int kEscapeCodes[kEscapeStates] = {0, kEscape74, kEscape76};

// What a 12-bit pair of codes gives in an escape state: the bytes written
// (a pending escape that opens no pair alone, then each code alone or as
// its pair's byte). A 00 pairs with nothing and is written as any other
// code.
struct PairStep {
  char bytes[3] = {};
  uint8_t count = 0;  // 1 to 3
};

// The step of every pair of codes in every escape state, and the state it
// leaves; by codes, then state, so that the next step's address is its
// codes' place plus the state just found.
struct PairSteps {
  PairStep steps[4096][kEscapeStates];
  // Apart from the steps: the next step's address waits for this load
  // alone, with no field to take apart.
  uint8_t next[4096][kEscapeStates];

  constexpr PairSteps() : steps(), next() {
    for (int codes = 0; codes < 4096; ++codes) {
      for (int state = 0; state < kEscapeStates; ++state) Set(codes, state);
    }
  }

 private:
  constexpr void Set(int codes, int state) {
    PairStep& step = steps[codes][state];
    int escape = kEscapeCodes[state];
    for (const int code : {codes >> 6, codes & 077}) {
      if (escape != 0) {
        const int16_t paired =
            (escape == kEscape76 ? kPairsOf76 : kPairsOf74)[code];
        const char alone = kDisplayTextTable[escape];
        escape = 0;
        if (paired >= 0) {
          step.bytes[step.count++] = static_cast<char>(paired);
          continue;
        }
        // Alone, and code is read afresh: it may open a pair itself.
        step.bytes[step.count++] = alone;
      }
      if (code == kEscape74 || code == kEscape76) {
        escape = code;
      } else {
        step.bytes[step.count++] = kDisplayTextTable[code];
      }
    }
    next[codes][state] = escape == kEscape74   ? kPending74
                         : escape == kEscape76 ? kPending76
                                               : kNoEscape;
  }
};

constexpr PairSteps kPairSteps;

// Code 01, code 40 and code 37 in each of a word's ten places.
constexpr Word60 kPlaces01 = kWord60Mask / 077;
constexpr Word60 kPlaces40 = kPlaces01 << 5;
constexpr Word60 kPlaces37 = kPlaces01 * 037;

// Bit 5 of each place of the word that holds a nonzero character. Adding
// 37 to the low five bits carries into bit 5 unless they are zero, and
// never out of the place.
constexpr Word60 NonzeroChars(Word60 word) {
  return (((word & kPlaces37) + kPlaces37) | word) & kPlaces40;
}

// Whether any character is 74 or 76: those, and only those, are 76 with
// bit 1 set.
constexpr bool HasEscapeChar(Word60 word) {
  return NonzeroChars((word | kPlaces01 << 1) ^ (kPlaces01 * kEscape76)) !=
         kPlaces40;
}

// The line end: characters 8 and 9 both 00.
constexpr bool EndsLine(Word60 word) { return (word & 07777) == 0; }

// The most bytes one word gives: each character gives at most one byte,
// the one character held back before it one more, a line end one more.
constexpr int32_t kMaxSixBitBytes = 1 + 10 + 1;

// How far past a word's kMaxSixBitBytes the pair steps of 6/12 may store:
// they write at most 11 bytes, an escape held back (alone) or the 00 held
// back before them, then the ten characters; each step stores its whole
// PairStep, of which it writes one byte at least.
constexpr int32_t kPairStepSlack =
    1 + 10 + static_cast<int32_t>(sizeof(PairStep)) - 1 - kMaxSixBitBytes;

// Writes the text of words first to first + count - 1 of record with
// writeRun(record, w, n, text), which writes the text of words w to
// w + n - 1 at text, at most maxBytes a word and storing up to slack bytes
// past its end, and returns its end; in runs that fill the output buffer in
// place. Each run works on a copy of writeRun, which the text written
// cannot alias, so that any state it keeps stays in registers.
template <typename WriteRun>
void WriteWords(const RecordWords& record, int32_t first, int32_t count,
                int32_t maxBytes, int32_t slack, Output& out,
                WriteRun& writeRun) {
  const int32_t wordsPerRun =
      (static_cast<int32_t>(Output::kCapacity) - slack) / maxBytes;
  while (count > 0) {
    const int32_t run = std::min(count, wordsPerRun);
    char* const start = out.Reserve(static_cast<size_t>(run) * maxBytes +
                                    static_cast<size_t>(slack));
    WriteRun step = writeRun;
    char* const end = step(record, first, run, start);
    writeRun = step;
    out.Commit(static_cast<size_t>(end - start));
    first += run;
    count -= run;
  }
}

// The text of 8/12 words: the ASCII-Fancy rule.
struct TwelveBitWords {
  char* operator()(const RecordWords& record, int32_t first, int32_t count,
                   char* text) const {
    return WriteAsciiFancyWords(record, first, count, AsciiFancyData::kText,
                                text);
  }
};

#if VORMIX_SSSE3_PATHS

// How far past the end of its text WriteSixBitTextAvx2 may store: a group
// of six empty lines stores its last word's 16 bytes 50 bytes after where
// it started, and that start may follow the 00 held back before it.
constexpr int32_t kSixBitSlack = 67;

// Bit 10j + 8 for j = 0 to 5: character 8 of each of six words.
constexpr uint64_t CharEights() {
  uint64_t bits = 0;
  for (int j = 0; j < 6; ++j) bits |= uint64_t{1} << (10 * j + 8);
  return bits;
}
constexpr uint64_t kCharEights = CharEights();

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

// The text of display and display63 from word w (even) of record, through
// table, six words at a time, at *text. A group of words that ends no line
// is stored whole; one that does is stored word by word with its line
// feeds (kLineFeedSteps). Each 00 is stored and, where a line's end drops
// it, taken back; the one that ends the text is held back in
// *pendingZeros, as the portable decoder holds it, and *open is kept as it
// keeps it. Goes on while a group lies before word end and its loads within
// the record; returns the word it stopped at.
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

// The AVX-512 path of the same text: a group of six words is one vector
// of 60 characters, and the line ends are taken by masks, with no
// word-by-word step: each line end's trailing run of 00s is dropped but
// for its first character, which becomes the line feed, and the characters
// kept are compressed together. The masks are reckoned for eight groups
// at once, a 64-bit lane each, so that no long chain of scalar steps
// stands between a group's load and its store.

VORMIX_AVX512_WARNINGS_OFF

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

// As WriteSixBitTextAvx2, from the same state, giving the same bytes. Each
// pass is read while the one before it is written, so that the writing
// need not wait on the reckoning.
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

VORMIX_AVX512_WARNINGS_ON

#else
constexpr int32_t kSixBitSlack = 0;
#endif  // VORMIX_SSSE3_PATHS

}  // namespace

TextDecoder::TextDecoder(Charset charset, Output& out)
    : charset_(charset), out_(out) {}

// The text of six-bit words, one at a time, and the state of the line.
// kPairs: 74 and 76 open pairs (6/12).
template <bool kPairs>
class TextDecoder::SixBitWords {
 public:
  SixBitWords(const char* table, const CodePairBytes& pairBytes,
              const LineState& line)
      : table_(table), pairBytes_(&pairBytes), line_(line) {}

  const LineState& line() const { return line_; }

  // How far past its text operator() may store.
  static constexpr int32_t kSlack = kPairs ? kPairStepSlack : kSixBitSlack;

  // The text of words first to first + count - 1 of record; at most
  // kMaxSixBitBytes a word, and up to kSlack bytes stored past its end. The
  // vector path, AVX-512 or AVX2 when one runs, takes display and display63
  // six words at a time; DecodeWord every word it leaves, and every word
  // without it. 6/12 goes through DecodeWordPairs.
  char* operator()(const RecordWords& record, int32_t first, int32_t count,
                   char* text) {
    if constexpr (kPairs) return DecodeWordPairs(record, first, count, text);
    const int32_t end = first + count;
    for (int32_t w = first; w < end; ++w) {
#if VORMIX_SSSE3_PATHS
      if (Avx2PathsOn()) {
        w = (Avx512PathsOn() ? WriteSixBitTextAvx512 : WriteSixBitTextAvx2)(
            record, w, end, table_, &text, &line_.pendingZeros, &line_.open);
        if (w == end) break;
      }
#endif
      text = DecodeWord(record.word(w), text);
    }
    return text;
  }

 private:
  char* DecodeWord(Word60 word, char* text) {
    const bool pairs = OpensPairs(word);
    // Most words of text: nothing held back before them, nothing to hold
    // back after them, no pair to open.
    if (!pairs && line_.pendingZeros == 0 && (word & 077) != 0) {
      WriteTenChars(word, *pairBytes_, text);
      line_.open = true;
      return text + 10;
    }
    // Ten 00s end the line, and drop the 00 held back before them; the
    // pair steps write an escape held back before them, which pairs with
    // no 00, alone.
    if (word == 0 && !pairs) return EndLine(text);
    // Another word keeps the 00 held back.
    *text = table_[0];
    text += line_.pendingZeros;
    if (pairs) {
      text = WritePairSteps(word, text);
    } else {
      WriteTenChars(word, *pairBytes_, text);
      text += 10;
    }
    // The trailing run of 00s, written as any other character, is taken
    // back: held back, or dropped at the line end. Bit 5 of the place of
    // character k is bit 59 - 6k; bit 60 stops the count at ten.
    const int trailingZeros =
        __builtin_ctzll(NonzeroChars(word) | uint64_t{1} << 60) / 6;
    text -= trailingZeros;
    if (EndsLine(word)) return EndLine(text);
    line_.pendingZeros = trailingZeros;
    line_.open = true;
    return text;
  }

  // Whether the word needs the pair steps of 6/12: it has an escape, or
  // follows one held back. Any other word's text is its ten characters, as
  // in display.
  bool OpensPairs(Word60 word) const {
    return kPairs && (line_.pendingEscape != kNoEscape || HasEscapeChar(word));
  }

  // 6/12, which has no vector path: the words two at a time
  // (ForEachWord60) from an even word while they lie in the record; word()
  // takes the others, a word outside the record as 0.
  char* DecodeWordPairs(const RecordWords& record, int32_t first, int32_t count,
                        char* text) {
    const int32_t end = first + count;
    int32_t w = first;
    if (w < end && (w & 1) != 0) text = DecodeWord(record.word(w++), text);
    if (w >= 0 && w < record.count()) {
      const int32_t last = std::min(end, record.count());
      ForEachWord60(record.bytes() + 15 * w / 2, last - w,
                    [&text, this](int32_t, Word60 word) {
                      text = DecodeWord(word, text);
                    });
      w = last;
    }
    for (; w < end; ++w) text = DecodeWord(record.word(w), text);
    return text;
  }

  // The line feed; nothing is held back past the line's end.
  char* EndLine(char* text) {
    line_.pendingZeros = 0;
    line_.open = false;
    *text++ = '\n';
    return text;
  }

  // The word's ten characters through kPairSteps, a 00 as any other code:
  // it opens no pair, so an escape before it is written alone, as its line
  // needs whether the 00 is kept or not.
  char* WritePairSteps(Word60 word, char* text) {
    // The state in a local: the text written may alias the object.
    int state = line_.pendingEscape;
    for (int i = 0; i < 5; ++i) {
      const auto codes = static_cast<int>((word >> (48 - 12 * i)) & 07777);
      const PairStep& step = kPairSteps.steps[codes][state];
      std::memcpy(text, &step, sizeof step);
      text += step.count;
      state = kPairSteps.next[codes][state];
    }
    line_.pendingEscape = state;
    return text;
  }

  const char* table_;
  const CodePairBytes* pairBytes_;
  LineState line_;
};

void TextDecoder::Decode(const RecordWords& record, int32_t first,
                         int32_t count) {
  const auto decode = [&record, first, count, this](auto sixBit) {
    WriteWords(record, first, count, kMaxSixBitBytes, decltype(sixBit)::kSlack,
               out_, sixBit);
    line_ = sixBit.line();
  };
  // Every character set of kCharsets has its case: the compiler warns of
  // one left out.
  switch (charset_) {
    case Charset::kSixTwelve:
      decode(SixBitWords<true>(kDisplayTextTable, kDisplayPairBytes, line_));
      return;
    case Charset::kDisplay63:
      decode(
          SixBitWords<false>(kDisplay63TextTable, kDisplay63PairBytes, line_));
      return;
    case Charset::kDisplay:
      decode(SixBitWords<false>(kDisplayTextTable, kDisplayPairBytes, line_));
      return;
    case Charset::kEightTwelve:
    case Charset::kNone: {
      TwelveBitWords twelveBit;
      WriteWords(record, first, count, 5, kAsciiFancySlack, out_, twelveBit);
      return;
    }
  }
}

void TextDecoder::Finish() {
  if (charset_ == Charset::kEightTwelve) return;
  char* const start = out_.Reserve(2);
  char* text = start;
  // An escape as the last character of the line opens no pair.
  if (line_.pendingEscape != kNoEscape)
    *text++ = kDisplayTextTable[kEscapeCodes[line_.pendingEscape]];
  if (line_.open) *text++ = '\n';
  out_.Commit(static_cast<size_t>(text - start));
  line_ = LineState();
}

}  // namespace vormix
