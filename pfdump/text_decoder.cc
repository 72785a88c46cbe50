#include "pfdump/text_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "tape/ascii_fancy_text.h"
#include "tape/display_code.h"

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

  // The text of count words; at most kMaxSixBitBytes a word.
  char* operator()(const Word60* words, int32_t count, char* text) {
    for (int32_t i = 0; i < count; ++i) text = DecodeWord(words[i], text);
    return text;
  }

 private:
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
      for (int k = 0; k < 10; ++k)
        text = DecodeChar(GetWordChar(word, k), text);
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
      *text++ = kDisplayTextTable[escape];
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
  LineState line_;
};

void TextDecoder::Decode(const Word60* words, int32_t count) {
  const auto decode = [words, count, this](auto sixBit) {
    WriteWords(words, count, kMaxSixBitBytes, out_, sixBit);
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
      WriteWords(words, count, 5, out_, twelveBit);
      return;
    }
  }
}

void TextDecoder::Finish() {
  if (charset_ == Charset::kEightTwelve) return;
  char* const start = out_.Reserve(2);
  char* text = start;
  // An escape as the last character of the line opens no pair.
  if (line_.pendingEscape != 0)
    *text++ = kDisplayTextTable[line_.pendingEscape];
  if (line_.open) *text++ = '\n';
  out_.Commit(static_cast<size_t>(text - start));
  line_ = LineState();
}

}  // namespace vormix
