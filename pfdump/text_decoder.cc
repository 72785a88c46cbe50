#include "pfdump/text_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "dump/ascii_fancy_dump.h"

#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif

namespace vormix {
namespace {

// The byte of each six-bit code, 00 to 77 octal.
constexpr char kDisplayTable[65] =
    ":ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]%\"_!&'?<>@\\^;";
// The 63-character set: 00 is a blank and 63 the colon.
constexpr char kDisplay63Table[65] =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]:\"_!&'?<>@\\^;";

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

constexpr CodePairBytes kDisplayPairBytes = MakeCodePairBytes(kDisplayTable);
constexpr CodePairBytes kDisplay63PairBytes =
    MakeCodePairBytes(kDisplay63Table);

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

int WordChar(Word60 word, int k) {
  return static_cast<int>((word >> (54 - 6 * k)) & 077);
}

// The most bytes one word gives: each character gives at most one byte,
// the one character held back before it one more, a line end one more.
constexpr int32_t kMaxSixBitBytes = 1 + 10 + 1;

// Writes the text of words with writeRun(words, n, text), which writes the
// text of n words at text, at most maxBytes a word, and returns its end; in
// runs that fill the output buffer in place. Each run works on a copy of
// writeRun, which the text written cannot alias, so that any state it
// keeps stays in registers.
template <typename WriteRun>
void WriteWords(const Word60* words, int32_t count, int32_t maxBytes,
                Output& out, WriteRun& writeRun) {
  const int32_t wordsPerRun =
      static_cast<int32_t>(Output::kCapacity) / maxBytes;
  while (count > 0) {
    const int32_t run = std::min(count, wordsPerRun);
    char* const start = out.Reserve(static_cast<size_t>(run) * maxBytes);
    WriteRun step = writeRun;
    char* const end = step(words, run, start);
    writeRun = step;
    out.Commit(static_cast<size_t>(end - start));
    words += run;
    count -= run;
  }
}

// The text of 8/12 words: the ASCII-Fancy rule, a word at a time.
struct TwelveBitWords {
  char* operator()(const Word60* words, int32_t count, char* text) const {
    for (int32_t i = 0; i < count; ++i) {
      text = WriteAsciiFancyWord(words[i], text);
    }
    return text;
  }
};

#if defined(__SSSE3__)

// Inlined into the decoding loop, whose constants then stay in registers.
#define VORMIX_INLINE inline __attribute__((always_inline))

// A six-bit table for WriteFortyChars: its four rows of 16 bytes, each row
// after the first XORed with the row before it. A code c then finds its
// byte as the XOR of the lookups of c - 16t in row t for t = 0 to 3: those
// of rows above c's own are negative, which a shuffle reads as zero, and
// the others cancel down to c's own row.
struct ChainedRows {
  __m128i rows[4];

  explicit ChainedRows(const char* table) {
    __m128i previous = _mm_setzero_si128();
    for (int t = 0; t < 4; ++t) {
      const __m128i row =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * t));
      rows[t] = _mm_xor_si128(row, previous);
      previous = row;
    }
  }

  // The bytes of 16 codes, each 00 to 77.
  VORMIX_INLINE __m128i Look(__m128i codes) const {
    const __m128i sixteen = _mm_set1_epi8(16);
    __m128i bytes = _mm_shuffle_epi8(rows[0], codes);
    for (int t = 1; t < 4; ++t) {
      codes = _mm_sub_epi8(codes, sixteen);
      bytes = _mm_xor_si128(bytes, _mm_shuffle_epi8(rows[t], codes));
    }
    return bytes;
  }
};

// Eight characters of the words in a vector, each in a 16-bit lane: the
// shuffle puts in lane i the two bytes that hold the character, whose low
// bit is bit s of them (0, 2, 4 or 6); multiplying by 2^(10 - s) lifts its
// six bits to bits 15..10, and the shift brings them down.
VORMIX_INLINE __m128i EightCodes(__m128i words, __m128i shuffle, __m128i lift) {
  return _mm_srli_epi16(_mm_mullo_epi16(_mm_shuffle_epi8(words, shuffle), lift),
                        10);
}

// The 40 characters of the four words at words, as bytes of table, at text;
// returns their end. Character k of a word has its low bit at bit 54 - 6k:
// in byte (54 - 6k) / 8, at bit (54 - 6k) % 8.
VORMIX_INLINE char* WriteFortyChars(const Word60* words,
                                    const ChainedRows& table, char* text) {
  // The two bytes of each character, by the vector of words that holds it.
  const __m128i w0Chars0To7 =
      _mm_setr_epi8(6, 7, 6, 7, 5, 6, 4, 5, 3, 4, 3, 4, 2, 3, 1, 2);
  const __m128i w0Chars8To9W1Chars0To5 =
      _mm_setr_epi8(0, 1, 0, 1, 14, 15, 14, 15, 13, 14, 12, 13, 11, 12, 11, 12);
  const __m128i w1Chars6To9W2Chars0To3 =
      _mm_setr_epi8(2, 3, 1, 2, 0, 1, 0, 1, 14, 15, 14, 15, 13, 14, 12, 13);
  const __m128i w2Chars4To9W3Chars0To1 =
      _mm_setr_epi8(3, 4, 3, 4, 2, 3, 1, 2, 0, 1, 0, 1, 14, 15, 14, 15);
  const __m128i w3Chars2To9 =
      _mm_setr_epi8(13, 14, 12, 13, 11, 12, 11, 12, 10, 11, 9, 10, 8, 9, 8, 9);
  // The multipliers of characters whose low bits lie at bits 6, 0, 2, 4.
  const __m128i lift6024 = _mm_setr_epi16(16, 1024, 256, 64, 16, 1024, 256, 64);
  const __m128i lift6060 =
      _mm_setr_epi16(16, 1024, 16, 1024, 256, 64, 16, 1024);
  const __m128i lift2460 = _mm_setr_epi16(256, 64, 16, 1024, 16, 1024, 256, 64);
  const __m128i lift6060End =
      _mm_setr_epi16(16, 1024, 256, 64, 16, 1024, 16, 1024);
  const __m128i lift2460End =
      _mm_setr_epi16(256, 64, 16, 1024, 256, 64, 16, 1024);

  const __m128i words01 =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
  const __m128i words12 =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 1));
  const __m128i words23 =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 2));
  const __m128i chars0To15 =
      _mm_packus_epi16(EightCodes(words01, w0Chars0To7, lift6024),
                       EightCodes(words01, w0Chars8To9W1Chars0To5, lift6060));
  const __m128i chars16To31 = _mm_packus_epi16(
      EightCodes(words12, w1Chars6To9W2Chars0To3, lift2460),
      EightCodes(words23, w2Chars4To9W3Chars0To1, lift6060End));
  const __m128i codes32To39 = EightCodes(words23, w3Chars2To9, lift2460End);
  const __m128i chars32To39 = _mm_packus_epi16(codes32To39, codes32To39);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), table.Look(chars0To15));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 16),
                   table.Look(chars16To31));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + 32),
                   table.Look(chars32To39));
  return text + 40;
}

#undef VORMIX_INLINE
#endif  // __SSSE3__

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
      : table_(table),
        pairBytes_(&pairBytes),
#if defined(__SSSE3__)
        rows_(table),
#endif
        line_(line) {
  }

  const LineState& line() const { return line_; }

  // The text of count words; at most kMaxSixBitBytes a word.
  char* operator()(const Word60* words, int32_t count, char* text) {
    for (int32_t i = 0; i < count;) {
#if defined(__SSSE3__)
      if (i + 4 <= count && NothingPending()) {
        const int32_t plain = PlainWords(words + i);
        if (plain == 4) {
          text = WriteFortyChars(words + i, rows_, text);
          line_.open = true;
          i += 4;
          continue;
        }
        // The words up to the first that is not plain, one at a time, so
        // that none of them is looked at again.
        for (const int32_t end = i + plain + 1; i < end;) {
          text = DecodeWord(words[i++], text);
        }
        continue;
      }
#endif
      text = DecodeWord(words[i++], text);
    }
    return text;
  }

 private:
#if defined(__SSSE3__)
  // Whether nothing is held back before the next word.
  bool NothingPending() const {
    return line_.pendingZeros == 0 && (!kPairs || line_.pendingEscape == 0);
  }

  // How many of the four words at words, from the first, are plain text,
  // written as they stand when nothing is pending: a nonzero last
  // character (so the word ends no line and holds back no 00) and, in 6/12,
  // no escape.
  static int32_t PlainWords(const Word60* words) {
    int32_t n = 0;
    while (n < 4 && (words[n] & 077) != 0 &&
           !(kPairs && HasEscapeChar(words[n]))) {
      ++n;
    }
    return n;
  }
#endif

  char* DecodeWord(Word60 word, char* text) {
    const bool escaped =
        kPairs && (line_.pendingEscape != 0 || HasEscapeChar(word));
    // Most words of text: nothing held back before them, nothing to hold
    // back after them.
    if (line_.pendingZeros == 0 && (word & 077) != 0 && !escaped) {
      WriteTenChars(word, *pairBytes_, text);
      line_.open = true;
      return text + 10;
    }
    if (escaped) {
      for (int k = 0; k < 10; ++k) text = DecodeChar(WordChar(word, k), text);
    } else {
      text = DecodePlainWord(word, text);
    }
    if (!EndsLine(word)) return text;
    // The trailing 00 run is no part of the line; a 00 last character has
    // already written any escape before it alone.
    line_.pendingZeros = 0;
    line_.open = false;
    *text++ = '\n';
    return text;
  }

  // A word without escapes: its characters up to its last nonzero one,
  // after any 00s held back before it.
  char* DecodePlainWord(Word60 word, char* text) {
    if (word == 0) return text;  // ten 00s: a line end
    text = WritePendingZeros(text);
    WriteTenChars(word, *pairBytes_, text);
    line_.open = true;
    // Bit 5 of the place of character k is bit 59 - 6k.
    const int trailingZeros = __builtin_ctzll(NonzeroChars(word)) / 6;
    line_.pendingZeros = trailingZeros;
    return text + 10 - trailingZeros;
  }

  char* DecodeChar(int code, char* text) {
    if (line_.pendingEscape != 0) {
      const int escape = line_.pendingEscape;
      line_.pendingEscape = 0;
      const int16_t paired =
          (escape == kEscape76 ? kPairsOf76 : kPairsOf74)[code];
      if (paired >= 0) {
        *text++ = static_cast<char>(paired);
        return text;
      }
      // Alone, and code is read afresh: it may open a pair itself.
      *text++ = kDisplayTable[escape];
    }
    if (code == 0) {
      ++line_.pendingZeros;
      return text;
    }
    text = WritePendingZeros(text);
    line_.open = true;
    if (code == kEscape74 || code == kEscape76) {
      line_.pendingEscape = code;
      return text;
    }
    *text++ = table_[code];
    return text;
  }

  // The 00s held back are inside the line: another character follows.
  char* WritePendingZeros(char* text) {
    for (; line_.pendingZeros > 0; --line_.pendingZeros) *text++ = table_[0];
    return text;
  }

  const char* table_;
  const CodePairBytes* pairBytes_;
#if defined(__SSSE3__)
  ChainedRows rows_;
#endif
  LineState line_;
};

void TextDecoder::Decode(const Word60* words, int32_t count) {
  const auto decode = [words, count, this](auto sixBit) {
    WriteWords(words, count, kMaxSixBitBytes, out_, sixBit);
    line_ = sixBit.line();
  };
  if (charset_ == Charset::kSixTwelve) {
    decode(SixBitWords<true>(kDisplayTable, kDisplayPairBytes, line_));
  } else if (charset_ == Charset::kDisplay63) {
    decode(SixBitWords<false>(kDisplay63Table, kDisplay63PairBytes, line_));
  } else if (charset_ == Charset::kDisplay) {
    decode(SixBitWords<false>(kDisplayTable, kDisplayPairBytes, line_));
  } else {
    TwelveBitWords twelveBit;
    WriteWords(words, count, 5, out_, twelveBit);
  }
}

void TextDecoder::Finish() {
  if (charset_ == Charset::kEightTwelve) return;
  char* const start = out_.Reserve(2);
  char* text = start;
  // An escape as the last character of the line opens no pair.
  if (line_.pendingEscape != 0) *text++ = kDisplayTable[line_.pendingEscape];
  if (line_.open) *text++ = '\n';
  out_.Commit(static_cast<size_t>(text - start));
  line_ = LineState();
}

}  // namespace vormix
