// The AVX2 paths of the six-bit text (pfdump/text_decoder_paths.h): six
// words' 60 codes in two vectors, looked up in the character set by
// shuffles, and in 6/12 the pairs found among them with bit masks, whose
// scalar work takes BMI1, BMI2 and POPCNT as well (base/vector_paths.h);
// built only where the vector paths are.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "pfdump/text_decoder_paths.h"
#include "tape/display_code.h"

namespace vormix {
namespace {

// Gathers six-bit codes 4g to 4g + 3, for groups g = 0 to 7, of the bytes
// in lane 0 (bytes kSkip to kSkip + 11) and lane 1 (bytes 16 + kSkip to
// 16 + kSkip + 11) of in, one code a byte: each group of three bytes gives
// four codes.
template <int kSkip>
__attribute__((target("avx2"))) inline __m256i GroupCodes(__m256i in) {
  const __m256i kGroups = _mm256_add_epi8(
      _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                       1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10),
      _mm256_set1_epi8(kSkip));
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

// Two loads of 16 bytes, at bytes and bytes + 12, in lanes 0 and 1.
__attribute__((target("avx2"))) inline __m256i LoadLanes(const uint8_t* bytes) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 12)), 1);
}

// Codes 0 to 31 of the bit string at bytes, one a byte (28 bytes are
// read): bytes 0 to 11 go to lane 0, 12 to 23 to lane 1.
__attribute__((target("avx2"))) inline __m256i UnpackCodes(
    const uint8_t* bytes) {
  return GroupCodes<0>(LoadLanes(bytes));
}

// The same codes of the 24 bytes before end, read by loads that end
// there: the 28 bytes before it are read.
__attribute__((target("avx2"))) inline __m256i UnpackCodesBefore(
    const uint8_t* end) {
  return GroupCodes<4>(LoadLanes(end - 28));
}

// A table of 64 bytes as LookUpCodes reads it: quarters[0] is bytes 0 to
// 15 of the table, quarters[q] for q = 1 to 3 bytes 16q to 16q + 15
// exclusive-or'ed with the quarter before, each in both lanes; and 16 in
// each byte, the step from one quarter to the next.
struct TableQuarters {
  __m256i quarters[4];
  __m256i sixteen;
};

// Each byte less 16. The subtraction saturates, which no byte of a code less
// up to 48 does, so that the compiler keeps it as written: one constant
// for each step, where it would merge steps of a plain subtraction into
// one of their sum, each with a constant of its own.
__attribute__((target("avx2"))) inline __m256i CodesLess16(
    __m256i codes, const TableQuarters& table) {
  return _mm256_subs_epi8(codes, table.sixteen);
}

__attribute__((target("avx2"))) inline TableQuarters QuartersOf(
    const char* table) {
  TableQuarters t;
  for (int q = 0; q < 4; ++q) {
    t.quarters[q] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * q)));
  }
  for (int q = 3; q > 0; --q) {
    t.quarters[q] = _mm256_xor_si256(t.quarters[q], t.quarters[q - 1]);
  }
  t.sixteen = _mm256_set1_epi8(16);
  return t;
}

// The table's bytes for 32 codes (00 to 77). A shuffle reads the low four bits
// of each code, or gives 0 where bit 7 is set: shuffling each quarter q by the
// code less 16q, which sets bit 7 for a code below 16q, corrects the byte of
// quarter q - 1 into that of quarter q for the codes from 16q up.
__attribute__((target("avx2"))) inline __m256i LookUpCodes(
    __m256i codes, const TableQuarters& table) {
  __m256i bytes = _mm256_shuffle_epi8(table.quarters[0], codes);
  __m256i below = codes;
  for (int q = 1; q < 4; ++q) {
    below = CodesLess16(below, table);
    bytes =
        _mm256_xor_si256(bytes, _mm256_shuffle_epi8(table.quarters[q], below));
  }
  return bytes;
}

// A bit for each of the 32 codes that is 00.
__attribute__((target("avx2"))) inline uint64_t ZeroCodes(__m256i codes) {
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(codes, _mm256_setzero_si256())));
}

// Bit k for each code k of a group that is the code in each byte of value:
// first holds codes 0 to 31, second 28 to 59.
__attribute__((target("avx2"))) inline uint64_t GroupCodesEqual(__m256i first,
                                                                __m256i second,
                                                                __m256i value) {
  return static_cast<uint32_t>(
             _mm256_movemask_epi8(_mm256_cmpeq_epi8(first, value))) |
         uint64_t{static_cast<uint32_t>(
             _mm256_movemask_epi8(_mm256_cmpeq_epi8(second, value)))}
             << 28;
}

// 0xFF in byte k where bit k of bits is set, 0 elsewhere, for k = 0 to 31.
__attribute__((target("avx2"))) inline __m256i BitBytes(uint32_t bits) {
  const __m256i kSpread =
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                       2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i kBit =
      _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
  const __m256i spread =
      _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)), kSpread);
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, kBit), kBit);
}

// Each word's ten characters at the start of a vector, from the texts of
// codes 0 to 31 and 28 to 59: codes 0 to 29 are bytes 0 to 29 of the first
// text, codes 30 to 59 bytes 2 to 31 of the second.
__attribute__((target("avx2"))) inline void WordTexts(__m256i firstText,
                                                      __m256i secondText,
                                                      __m128i words[6]) {
  const __m128i firstLow = _mm256_castsi256_si128(firstText);
  const __m128i firstHigh = _mm256_extracti128_si256(firstText, 1);
  const __m128i secondLow = _mm256_castsi256_si128(secondText);
  const __m128i secondHigh = _mm256_extracti128_si256(secondText, 1);
  words[0] = firstLow;
  words[1] = _mm_alignr_epi8(firstHigh, firstLow, 10);
  words[2] = _mm_srli_si128(firstHigh, 4);
  words[3] = _mm_srli_si128(secondLow, 2);
  words[4] = _mm_alignr_epi8(secondHigh, secondLow, 12);
  words[5] = _mm_srli_si128(secondHigh, 6);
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
  const TableQuarters quarters = QuartersOf(table);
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
      __m128i words[6];
      WordTexts(firstText, secondText, words);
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

namespace {

// The shuffle that squeezes out of a word's ten characters those whose
// bit is clear in its index (bit k for character k): 16 bytes from 16
// times the index.
struct SqueezeSteps {
  uint8_t steps[1024 * 16];
  constexpr SqueezeSteps() : steps() {
    for (int keep = 0; keep < 1024; ++keep) {
      uint8_t* const step = steps + 16 * keep;
      int n = 0;
      for (int k = 0; k < 10; ++k) {
        if ((keep >> k & 1) != 0) step[n++] = static_cast<uint8_t>(k);
      }
      for (int k = n; k < 16; ++k) step[k] = static_cast<uint8_t>(k);
    }
  }
};

constexpr SqueezeSteps kSqueezeSteps;

constexpr uint64_t kGroupCodes = (uint64_t{1} << 60) - 1;

// bits rotated right by n, 0 <= n < 64: one instruction, where a shift
// would take a copy of bits first. Where what follows keeps only bits 0 to
// 59, the group's codes, it drops the bits rotated round to the top: the
// rotation is then a shift right.
inline uint64_t RotateRight(uint64_t bits, int n) {
  return bits >> n | bits << ((64 - n) & 63);
}

// The codes of a group that close a pair, given opens, the codes that
// would open a pair with the code after them, and closedFirst, bit 0 when
// code 0 closes the pair of the escape held back before the group. Along a
// run of codes that would each open a pair, the first opens one and the
// next closes it, and so on: the closing codes are those at an odd
// distance from the start of their run, found by adding the run to its
// start where that start is odd.
inline uint64_t PairSeconds(uint64_t opens, uint64_t closedFirst) {
  constexpr uint64_t kEven = 0x5555555555555555;
  opens &= ~closedFirst;
  const uint64_t follows = opens << 1 | closedFirst;
  const uint64_t oddStarts = opens & ~kEven & ~follows;
  const uint64_t runsFromEven = oddStarts + opens;
  return (kEven ^ runsFromEven << 1) & follows;
}

// The pairs of 6/12 among a group's codes, as bits of its codes. An escape
// held back is bit 0 of held74 or held76.
struct GroupPairs {
  uint64_t after74 = 0;  // the second code of a pair of 74
  uint64_t after76 = 0;  // and of 76
  uint64_t kept = 0;     // every code but those that open a pair, and
                         // bits from 60 up
  uint64_t held74 = 0;   // the escape held back after the group
  uint64_t held76 = 0;
};

// The pairs of a group, from its 74s and 76s, its codes that would close a
// pair of 74 (closes74) and those that are not 00, and the escape held back
// before it. Code 59, when it is an escape no pair closes, is held back.
// kPairs74: the group may pair a 74; without, escapes74, closes74 and
// held74 are 0 and every pair is one of 76.
template <bool kPairs74>
inline GroupPairs FindPairs(uint64_t escapes74, uint64_t escapes76,
                            uint64_t closes74, uint64_t nonzero,
                            uint64_t held74, uint64_t held76) {
  const uint64_t opens = (escapes74 & RotateRight(closes74, 1)) |
                         (escapes76 & RotateRight(nonzero, 1));
  const uint64_t closedFirst = (held74 & closes74) | (held76 & nonzero);
  // Without a run of codes that would each open a pair, which text seldom
  // has, each of them opens one and the code after it closes it.
  uint64_t seconds = opens << 1 | closedFirst;
  uint64_t opened = opens;
  if ((opens & seconds) != 0) {
    seconds = PairSeconds(opens, closedFirst);
    opened = opens & ~seconds;
  }
  GroupPairs pairs;
  pairs.after76 = kPairs74 ? seconds & (escapes76 << 1 | held76) : seconds;
  pairs.after74 = kPairs74 ? seconds & ~pairs.after76 : 0;
  pairs.held74 = kPairs74 ? (escapes74 & ~seconds) >> 59 : 0;
  pairs.held76 = (escapes76 & ~seconds) >> 59;
  pairs.kept = ~(opened | (pairs.held74 | pairs.held76) << 59);
  return pairs;
}

// The bytes of 32 codes' pairs of 74 (pairs74: the 16 bytes of the codes
// below 020, in both lanes), 0 for a code from 020 up, which 74 pairs
// with not: the saturating add sets its bit 7, and a shuffle gives 0 there.
__attribute__((target("avx2"))) inline __m256i PairsOf74(__m256i codes,
                                                         __m256i pairs74) {
  return _mm256_shuffle_epi8(pairs74,
                             _mm256_adds_epu8(codes, _mm256_set1_epi8(0x70)));
}

// Bit k for each code k of a group that closes a pair of 74: first holds
// codes 0 to 31, second 28 to 59.
__attribute__((target("avx2"))) inline uint64_t GroupCloses74(__m256i first,
                                                              __m256i second,
                                                              __m256i pairs74) {
  return kGroupCodes & ~(ZeroCodes(PairsOf74(first, pairs74)) |
                         ZeroCodes(PairsOf74(second, pairs74)) << 28);
}

// The bytes of 32 codes' pairs of 76: the code less 040 (as LookUpCodes
// finds it) less its bit 7 (low7), which is 0x60 + the code below 040 and
// the code less 040 from there.
__attribute__((target("avx2"))) inline __m256i PairsOf76(
    __m256i codes, const TableQuarters& text, __m256i low7) {
  return _mm256_and_si256(CodesLess16(CodesLess16(codes, text), text), low7);
}

// The tables and constants of the text of 6/12 groups, made before the
// first: the display table with a line feed for 00 (kLineFeedTextTable),
// the bytes of the pairs of 74 in both lanes, and constants in each byte.
// The constants are Hidden, so that the compiler holds each in a register
// or reads it from memory where it is used: it would otherwise build each
// anew in every group, three instructions a time.
struct SixTwelveTables {
  TableQuarters text;
  __m256i pairs74;
  __m256i escapes74;
  __m256i escapes76;
  __m256i low7;
};

// constant, whose value the compiler no longer sees.
__attribute__((target("avx2"))) inline __m256i Hidden(__m256i constant) {
  __asm__("" : "+x"(constant));
  return constant;
}

// The display table with a line feed for 00: the 00 that a line's end keeps,
// character 9 of the word that ends it, is its line feed, and a 00 kept
// elsewhere, which text seldom has, is put back (StrayZerosText).
constexpr std::array<char, 64> LineFeedTextTable() {
  std::array<char, 64> table{};
  for (int code = 0; code < 64; ++code) table[code] = kDisplayTextTable[code];
  table[0] = '\n';
  return table;
}

constexpr std::array<char, 64> kLineFeedTextTable = LineFeedTextTable();

__attribute__((target("avx2"))) inline SixTwelveTables MakeSixTwelveTables(
    const char* pairs74) {
  SixTwelveTables tables{};
  tables.text = QuartersOf(kLineFeedTextTable.data());
  tables.text.sixteen = Hidden(tables.text.sixteen);
  tables.pairs74 = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs74)));
  tables.escapes74 = Hidden(_mm256_set1_epi8(074));
  tables.escapes76 = Hidden(_mm256_set1_epi8(076));
  tables.low7 = Hidden(_mm256_set1_epi8(0x7F));
  return tables;
}

// The text of 32 codes: the byte of the table of tables.text, or where
// after76 is set (0xFF) that of the pair of 76 the code closes, and where
// bit k of after74 is set that of the pair of 74 code k closes. Text seldom
// pairs a 74, and then the bytes of its pairs are looked up.
__attribute__((target("avx2"))) inline __m256i PairedText(
    __m256i codes, const SixTwelveTables& tables, __m256i after76,
    uint32_t after74) {
  __m256i text =
      _mm256_blendv_epi8(LookUpCodes(codes, tables.text),
                         PairsOf76(codes, tables.text, tables.low7), after76);
  if (after74 != 0) {
    text = _mm256_blendv_epi8(text, PairsOf74(codes, tables.pairs74),
                              BitBytes(after74));
  }
  return text;
}

// text with the display table's byte for 00 where bit k of strays is set.
__attribute__((target("avx2"))) inline __m256i StrayZerosText(__m256i text,
                                                              uint32_t strays) {
  return _mm256_blendv_epi8(text, _mm256_set1_epi8(kDisplayTextTable[0]),
                            BitBytes(strays));
}

// Bits 0 to 9 - shift of each word's ten: where a shift down by shift
// stays within the word.
constexpr uint64_t WordLows(int shift) {
  uint64_t bits = 0;
  for (int j = 0; j < 6; ++j) {
    bits |= ((uint64_t{1} << (10 - shift)) - 1) << (10 * j);
  }
  return bits;
}

// What the line ends of a group drop, as bits of its codes.
struct DroppedZeros {
  // Of each word that ends a line, its trailing run of 00s.
  uint64_t zeros;
  // Character 0 of each word of ten 00s, which drops the 00 last character
  // of the word before it too.
  uint64_t emptyWords;
};

// The 00s that the line ends of a group drop, from its 00s and its words
// that end a line (lineEnds, character 8 of each). The nonzero codes of
// such a word lie in characters 0 to 7: each one's bit spread down seven
// places within its word reaches character 0, and what stays clear above
// is the word's trailing run.
inline DroppedZeros DropZeros(uint64_t zeros, uint64_t lineEnds) {
  uint64_t below = kGroupCodes & ~zeros;
  for (const int shift : {1, 2, 4}) {
    below |= RotateRight(below, shift) & WordLows(shift);
  }
  const uint64_t runs = ~below & (lineEnds >> 8) * 0x3FF;
  return {runs, runs & kCharEights >> 8};
}

// What a group of 6/12 leaves to the next: where the text goes on, and
// what it holds back.
struct SixTwelveState {
  char* out;
  uint64_t lastTwo;  // bit 0 and 1: characters 8 and 9 of its last word are 00
  uint64_t held74;   // bit 0: a 74 is held back
  uint64_t held76;   // and a 76
};

// Writes the text of a group, codes 0 to 31 in first and 28 to 59 in
// second, at state.out, and leaves in state what it holds back. A line's
// end keeps character 9 of the word that ends it for its line feed and
// squeezes out the rest of the 00s it drops, with the openers of pairs;
// each word's characters are then squeezed into place (kSqueezeSteps) and
// stored. kPairs74 as for FindPairs: false when the group has no 74 and
// none is held back before it.
template <bool kPairs74>
__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline void WriteSixTwelveGroup(
    __m256i first, __m256i second, uint64_t zeros, uint64_t escapes74,
    const SixTwelveTables& tables, SixTwelveState& state) {
  const uint64_t nonzero = kGroupCodes & ~zeros;
  const uint64_t held74 = kPairs74 ? state.held74 : 0;
  const GroupPairs found = FindPairs<kPairs74>(
      escapes74, GroupCodesEqual(first, second, tables.escapes76),
      kPairs74 ? GroupCloses74(first, second, tables.pairs74) : 0, nonzero,
      held74, state.held76);
  const uint64_t lineEnds = zeros & RotateRight(zeros, 1) & kCharEights;
  const uint64_t lineFeeds = lineEnds << 1;
  const DroppedZeros dropped = DropZeros(zeros, lineEnds);
  uint64_t droppedZeros = dropped.zeros;
  char* out = state.out;
  // A word of ten 00s, which text has only at an empty line, drops the 00
  // last character of the word before it: one in the group, or the 00
  // held back before the group, which it takes back.
  if (__builtin_expect(dropped.emptyWords != 0, 0)) {
    droppedZeros |= dropped.emptyWords >> 1 & zeros;
    out -= (state.lastTwo == 2) & dropped.emptyWords;
  }
  const uint64_t kept = (found.kept & ~droppedZeros) | lineFeeds;
  // An escape held back that the group's first code does not close is
  // written alone; never with a 00 taken back.
  *out = kDisplayTextTable[!kPairs74 || state.held76 != 0 ? 076 : 074];
  out += (held74 | state.held76) & ~(found.after74 | found.after76);
  __m256i firstText =
      PairedText(first, tables, BitBytes(static_cast<uint32_t>(found.after76)),
                 static_cast<uint32_t>(found.after74));
  __m256i secondText = PairedText(
      second, tables, BitBytes(static_cast<uint32_t>(found.after76 >> 28)),
      static_cast<uint32_t>(found.after74 >> 28));
  // A 00 kept where it ends no line is no line feed.
  const uint64_t strays = zeros & kept & ~lineFeeds;
  if (strays != 0) {
    firstText = StrayZerosText(firstText, static_cast<uint32_t>(strays));
    secondText =
        StrayZerosText(secondText, static_cast<uint32_t>(strays >> 28));
  }
  __m128i words[6];
  WordTexts(firstText, secondText, words);
  for (int j = 0; j < 6; ++j) {
    // Word j's step lies at 16 times its ten bits of kept, and keeps as
    // many characters as they have bits set.
    const uint64_t place = RotateRight(kept << 4, 10 * j) & 0x3FF0;
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out),
        _mm_shuffle_epi8(words[j],
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                             kSqueezeSteps.steps + place))));
    out += __builtin_popcountll(place);
  }
  state = {out, zeros >> 58, found.held74, found.held76};
}

}  // namespace

// Each group is written as WriteSixTwelveGroup writes it, with the terms
// of 74 left out where it has none, as text seldom has.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) int32_t WriteSixTwelveTextAvx2(
    const RecordWords& record, int32_t w, int32_t end, const char* pairs74,
    char** text, int32_t* pendingZeros, int* pendingEscape, bool* open) {
  // A group's codes are unpacked into vectors of codes 0 to 31 and 28 to
  // 59, by loads that end at the group's end (byte 45), from byte 7.5w.
  if ((w & 1) != 0 || w + 6 > end || 15 * w / 2 + 45 > record.length()) {
    return w;
  }
  const SixTwelveTables tables = MakeSixTwelveTables(pairs74);
  // The last group's first word: the group ends at the record's end.
  const int32_t lastWord = std::min(end - 6, 2 * (record.length() - 45) / 15);
  const uint8_t* const firstGroup = record.bytes() + 15 * w / 2;
  const uint8_t* const lastGroup = record.bytes() + 15 * lastWord / 2;
  // The 00 held back is stored, as the 00 last character of a word that
  // ended no line, which a word of ten 00s after it takes back.
  (*text)[0] = kDisplayTextTable[0];
  SixTwelveState state = {
      *text + *pendingZeros, static_cast<uint64_t>(*pendingZeros) << 1,
      uint64_t{*pendingEscape == 1}, uint64_t{*pendingEscape == 2}};
  const uint8_t* group = firstGroup;
  for (; group <= lastGroup; group += 45) {
    const __m256i first = UnpackCodes(group);
    const __m256i second = UnpackCodesBefore(group + 45);
    const uint64_t zeros = ZeroCodes(first) | ZeroCodes(second) << 28;
    const __m256i escapes74 =
        _mm256_or_si256(_mm256_cmpeq_epi8(first, tables.escapes74),
                        _mm256_cmpeq_epi8(second, tables.escapes74));
    if (state.held74 == 0 && _mm256_testz_si256(escapes74, escapes74) != 0) {
      WriteSixTwelveGroup<false>(first, second, zeros, 0, tables, state);
    } else {
      WriteSixTwelveGroup<true>(
          first, second, zeros,
          GroupCodesEqual(first, second, tables.escapes74), tables, state);
    }
  }
  const int32_t held = state.lastTwo == 2;
  *text = state.out - held;
  *pendingZeros = held;
  *pendingEscape = state.held74 != 0 ? 1 : state.held76 != 0 ? 2 : 0;
  *open = state.lastTwo != 3;
  return w + static_cast<int32_t>(group - firstGroup) / 45 * 6;
}

}  // namespace vormix
