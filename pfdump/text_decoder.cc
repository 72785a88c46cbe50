#include "pfdump/text_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "base/vector_paths.h"
#include "pfdump/text_decoder_paths.h"
#include "tape/ascii_fancy_text.h"
#include "tape/char_places.h"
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

// The pairs of 74 as the 6/12 vector paths take them: the byte of its pair
// with each code below 020, 0 where they are no pair.
using PathPairs74 = std::array<char, 16>;

constexpr PathPairs74 MakePathPairs74() {
  PathPairs74 bytes{};
  for (int code = 0; code < 16; ++code) {
    bytes[code] = static_cast<char>(std::max<int16_t>(kPairsOf74[code], 0));
  }
  return bytes;
}

constexpr PathPairs74 kPathPairs74 = MakePathPairs74();

// What the vector paths take for granted besides: 76 pairs with every code
// but 00, 01 to 37 giving 0x61 to 0x7F and 40 to 77 0x00 to 0x1F, 74 with
// no code from 020 up, and no pair of 74 gives the byte 0.
constexpr bool PathPairsHold() {
  for (int code = 0; code < 64; ++code) {
    const int of76 = code == 0 ? -1 : code < 040 ? 0x60 + code : code - 040;
    if (kPairsOf76[code] != of76) return false;
    if (kPairsOf74[code] == 0 || (code >= 16 && kPairsOf74[code] >= 0)) {
      return false;
    }
  }
  return true;
}
static_assert(PathPairsHold(), "the 6/12 vector paths read the pairs so");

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

// The widest vector path of the six-bit text that runs, or null for the
// portable loop alone.
SixBitTextPath ChooseSixBitTextPath() {
#if VORMIX_X86_VECTOR_PATHS
  if (Avx512PathsOn()) return WriteSixBitTextAvx512;
  if (Avx2PathsOn()) return WriteSixBitTextAvx2;
#endif
  return nullptr;
}

// The vector path of 6/12 that runs, or null for the portable loop alone.
SixTwelveTextPath ChooseSixTwelveTextPath() {
#if VORMIX_X86_VECTOR_PATHS
  if (Avx2PathsOn()) return WriteSixTwelveTextAvx2;
#endif
  return nullptr;
}

}  // namespace

TextDecoder::TextDecoder(Charset charset, Output& out)
    : charset_(charset),
      out_(out),
      sixBitPath_(ChooseSixBitTextPath()),
      sixTwelvePath_(ChooseSixTwelveTextPath()) {}

// The text of six-bit words, one at a time, and the state of the line.
// kPairs: 74 and 76 open pairs (6/12).
template <bool kPairs>
class TextDecoder::SixBitWords {
 public:
  // The vector path of the set, which may be null.
  using Path = std::conditional_t<kPairs, SixTwelveTextPath, SixBitTextPath>;

  SixBitWords(const char* table, const CodePairBytes& pairBytes, Path path,
              const LineState& line)
      : table_(table), pairBytes_(&pairBytes), path_(path), line_(line) {}

  const LineState& line() const { return line_; }

  // How far past its text operator() may store.
  static constexpr int32_t kSlack = kSixBitPathSlack;
  static_assert(kPairStepSlack <= kSixBitPathSlack);

  // The text of words first to first + count - 1 of record; at most
  // kMaxSixBitBytes a word, and up to kSlack bytes stored past its end. The
  // vector path, when there is one, takes six words at a time from the
  // first even word while they fit, and DecodeWords the words it leaves.
  char* operator()(const RecordWords& record, int32_t first, int32_t count,
                   char* text) {
    const int32_t end = first + count;
    int32_t w = first;
    if (path_ != nullptr && w < end) {
      if ((w & 1) != 0) text = DecodeWord(record.word(w++), text);
      w = RunPath(record, w, end, &text);
    }
    return DecodeWords(record, w, end, text);
  }

 private:
  // The vector path from word w, with the line's state. The path is given
  // copies of the state, so that line_, whose address it never sees, can
  // stay in registers for DecodeWord.
  int32_t RunPath(const RecordWords& record, int32_t w, int32_t end,
                  char** text) {
    LineState line = line_;
    if constexpr (kPairs) {
      w = path_(record, w, end, kPathPairs74.data(), text, &line.pendingZeros,
                &line.pendingEscape, &line.open);
    } else {
      w = path_(record, w, end, table_, text, &line.pendingZeros, &line.open);
    }
    line_ = line;
    return w;
  }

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

  // The text of words w to end - 1, without the vector path: display and
  // display63 word by word, 6/12 through DecodeWordPairs.
  char* DecodeWords(const RecordWords& record, int32_t w, int32_t end,
                    char* text) {
    if constexpr (kPairs) return DecodeWordPairs(record, w, end - w, text);
    for (; w < end; ++w) text = DecodeWord(record.word(w), text);
    return text;
  }

  // 6/12: the words two at a time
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
  Path path_;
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
      decode(SixBitWords<true>(kDisplayTextTable, kDisplayPairBytes,
                               sixTwelvePath_, line_));
      return;
    case Charset::kDisplay63:
      decode(SixBitWords<false>(kDisplay63TextTable, kDisplay63PairBytes,
                                sixBitPath_, line_));
      return;
    case Charset::kDisplay:
      decode(SixBitWords<false>(kDisplayTextTable, kDisplayPairBytes,
                                sixBitPath_, line_));
      return;
    case Charset::kEightTwelve:
    case Charset::kNone:
    case Charset::kAuto: {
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
