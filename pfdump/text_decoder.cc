#include "pfdump/text_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "dump/ascii_fancy_dump.h"

namespace vormix {
namespace {

// The byte of each six-bit code, 00 to 77 octal.
constexpr char kDisplayTable[65] =
    ":ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]%\"_!&'?<>@\\^;";
// The 63-character set: 00 is a blank and 63 the colon.
constexpr char kDisplay63Table[65] =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]:\"_!&'?<>@\\^;";

constexpr int kEscape74 = 074;
constexpr int kEscape76 = 076;

// The byte of each pair that escape opens, indexed by its second code; -1
// where the pair is none (the byte 00 is a pair of 76).
using PairTable = std::array<int16_t, 64>;

constexpr PairTable MakePairTable(int escape) {
  PairTable table{};
  for (int code = 0; code < 64; ++code) table[code] = -1;
  if (escape == kEscape76) {
    for (int code = 001; code <= 037; ++code) table[code] = 0x60 + code;
    for (int code = 040; code <= 077; ++code) table[code] = code - 040;
  } else {
    table[001] = '@';
    table[002] = '^';
    table[004] = ':';
    table[007] = '`';
  }
  return table;
}

constexpr PairTable kPairs74 = MakePairTable(kEscape74);
constexpr PairTable kPairs76 = MakePairTable(kEscape76);

// Code 01 in each of a word's ten six-bit places.
constexpr Word60 kLanes01 = kWord60Mask / 077;

// Whether any of the word's ten characters is 00. The subtraction borrows
// through the top bit of the lowest 00 place; places above it may be
// flagged falsely, which leaves the answer right.
constexpr bool HasZeroChar(Word60 word) {
  return ((word - kLanes01) & ~word & (kLanes01 << 5)) != 0;
}

// Whether any character is 74 or 76: those, and only those, become 76 when
// bit 1 is set.
constexpr bool HasEscapeChar(Word60 word) {
  return HasZeroChar((word | kLanes01 << 1) ^ (kLanes01 * kEscape76));
}

// The line end: characters 8 and 9 both 00.
constexpr bool EndsLine(Word60 word) { return (word & 07777) == 0; }

// The most bytes one word gives: each character gives at most one byte,
// and a line end one more. Before the word at most one character is held
// back: a word that ends no line has a nonzero character 8 or 9, so at most
// its character 9 is a pending 00 or escape.
constexpr int32_t kMaxSixBitBytes = 1 + 10 + 1;

// Writes each word's text with writeWord(word, text), which returns the
// end of what it wrote and writes at most maxBytes, in runs that fill the
// output buffer in place.
template <typename WriteWord>
void WriteWords(const Word60* words, int32_t count, int32_t maxBytes,
                Output& out, WriteWord writeWord) {
  const int32_t wordsPerRun =
      static_cast<int32_t>(Output::kCapacity) / maxBytes;
  while (count > 0) {
    const int32_t run = std::min(count, wordsPerRun);
    char* const start = out.Reserve(static_cast<size_t>(run) * maxBytes);
    char* text = start;
    for (int32_t i = 0; i < run; ++i) text = writeWord(words[i], text);
    out.Commit(static_cast<size_t>(text - start));
    words += run;
    count -= run;
  }
}

}  // namespace

TextDecoder::TextDecoder(Charset charset, Output& out)
    : charset_(charset),
      out_(out),
      table_(charset == Charset::kDisplay63 ? kDisplay63Table : kDisplayTable),
      pairs_(charset == Charset::kSixTwelve) {}

void TextDecoder::Decode(const Word60* words, int32_t count) {
  if (charset_ == Charset::kEightTwelve) {
    WriteWords(words, count, 5, out_, WriteAsciiFancyWord);
    return;
  }
  WriteWords(
      words, count, kMaxSixBitBytes, out_,
      [this](Word60 word, char* text) { return DecodeSixBitWord(word, text); });
}

void TextDecoder::Finish() {
  if (charset_ == Charset::kEightTwelve) return;
  char* const start = out_.Reserve(2);
  char* text = start;
  // An escape as the last character of the line opens no pair.
  if (pendingEscape_ != 0) *text++ = kDisplayTable[pendingEscape_];
  if (lineOpen_) *text++ = '\n';
  out_.Commit(static_cast<size_t>(text - start));
  pendingEscape_ = 0;
  pendingZeros_ = 0;
  lineOpen_ = false;
}

char* TextDecoder::DecodeSixBitWord(Word60 word, char* text) {
  // Most words of text hold nothing that is held back or paired.
  if (pendingZeros_ == 0 && pendingEscape_ == 0 && !HasZeroChar(word) &&
      !(pairs_ && HasEscapeChar(word))) {
    for (int k = 0; k < 10; ++k) {
      text[k] = table_[(word >> (54 - 6 * k)) & 077];
    }
    lineOpen_ = true;
    return text + 10;
  }
  for (int k = 0; k < 10; ++k) {
    text =
        DecodeSixBitChar(static_cast<int>((word >> (54 - 6 * k)) & 077), text);
  }
  if (EndsLine(word)) {
    // The trailing 00 run is no part of the line; a 00 last character has
    // already written any escape before it alone.
    pendingZeros_ = 0;
    lineOpen_ = false;
    *text++ = '\n';
  }
  return text;
}

char* TextDecoder::DecodeSixBitChar(int code, char* text) {
  if (pendingEscape_ != 0) {
    const PairTable& pairs = pendingEscape_ == kEscape76 ? kPairs76 : kPairs74;
    const int16_t paired = pairs[code];
    const int escape = pendingEscape_;
    pendingEscape_ = 0;
    if (paired >= 0) {
      *text++ = static_cast<char>(paired);
      return text;
    }
    // Alone, and code is read afresh: it may open a pair itself.
    *text++ = kDisplayTable[escape];
  }
  if (code == 0) {
    ++pendingZeros_;
    return text;
  }
  for (; pendingZeros_ > 0; --pendingZeros_) *text++ = table_[0];
  lineOpen_ = true;
  if (pairs_ && (code == kEscape74 || code == kEscape76)) {
    pendingEscape_ = code;
    return text;
  }
  *text++ = table_[code];
  return text;
}

}  // namespace vormix
