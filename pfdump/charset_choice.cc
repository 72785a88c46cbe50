#include "pfdump/charset_choice.h"

#include <algorithm>

#include "tape/char_places.h"

namespace vormix {
namespace {

// Each word's characters are tested all at once (tape/char_places.h), and
// the results of a run of words summed place by place, each place of a
// sum counting its character's place in every word: a run of kRunWords
// words fits six bits a place.

// The bits of a word's five 12-bit places, as kPlaces01 and the rest are
// of its six-bit ones: 0001 in each place, and so on.
constexpr Word60 kTwelves0001 = kWord60Mask / 07777;
constexpr Word60 kTwelves0077 = kTwelves0001 * 077;
constexpr Word60 kTwelves3777 = kTwelves0001 * 03777;
constexpr Word60 kTwelves4000 = kTwelves0001 << 11;

// Bit 11 of each 12-bit place that holds a nonzero character.
constexpr Word60 NonzeroTwelves(Word60 word) {
  return (((word & kTwelves3777) + kTwelves3777) | word) & kTwelves4000;
}

// The top four bits of each 12-bit place.
constexpr Word60 kTwelves7400 = kTwelves0001 * 07400;

// Bit 5 of each six-bit place that holds code, given the nonzero ones.
constexpr Word60 CharsEqual(Word60 word, int code) {
  return ~NonzeroChars(word ^ (kPlaces01 * static_cast<Word60>(code))) &
         kPlaces40;
}

// Bit 5 of each six-bit place that holds a letter, 01 to 32: neither bit 5
// set nor the low five bits at 33 or above, where adding 5 carries into
// bit 5.
constexpr Word60 LetterChars(Word60 word, Word60 nonzero) {
  return nonzero & ~(word | ((word & kPlaces37) + kPlaces01 * 5));
}

// Bit 5 of each six-bit place that holds 01, 02, 04 or 07, the codes that
// pair with a 74: those from 01 to 07 whose three bits have odd parity.
constexpr Word60 PairsWith74(Word60 word, Word60 nonzero) {
  constexpr Word60 kPlaces30 = kPlaces01 * 030;
  const Word60 low = nonzero & ~(((word & kPlaces30) + kPlaces30) | word);
  const Word60 odd = (word ^ word >> 1 ^ word >> 2) & kPlaces01;
  return low & odd << 5;
}

// The sum of the places of a sum of six-bit places (each at most 63).
int64_t SumChars(Word60 sums) {
  const Word60 pairs = (sums & kTwelves0077) + ((sums >> 6) & kTwelves0077);
  return static_cast<int64_t>((pairs * kTwelves0001) >> 48 & 07777);
}

// The sum of the places of a sum of 12-bit places (each at most 63).
int64_t SumTwelves(Word60 sums) {
  return static_cast<int64_t>((sums * kTwelves0001) >> 48 & 07777);
}

// How many characters of width bits end the word with a run of zeros,
// given their places' top bits set for the nonzero ones.
int TrailingZeros(Word60 nonzero, int bits) {
  return __builtin_ctzll(nonzero | Word60{1} << 60) / bits;
}

// Whether word is a normalized floating-point number (bit 47 of its
// coefficient set, of its complement when negative) whose exponent puts
// it between about 2^-200 and 2^300, where a table's numbers lie. A
// negative number whose last 12 bits are zero would be the complement of
// a coefficient ending in twelve ones: such a word is rather a line of
// text that begins with a blank or a punctuation mark.
bool IsModerateFloat(Word60 word) {
  const Word60 negative = word >> 59;
  const Word60 magnitude = word ^ (kWord60Mask & (0 - negative));
  const Word60 exponent = magnitude >> 48;
  return (magnitude >> 47 & 1) != 0 && exponent - 01400 < 01000 &&
         (negative == 0 || !EndsLine(word));
}

// The first word of a loader table: its code in bits 59 to 48.
constexpr Word60 kPrefixTableCode = 07700;

}  // namespace

void CharsetChoice::Look(const RecordWords& record, int32_t first,
                         int32_t count) {
  if (count > 0 && tallies_.words == 0) {
    prefix_table_ = record.word(first) >> 48 == kPrefixTableCode;
  }
  while (count > 0 && !made_) {
    // Runs end where the counts of words reach multiples of kRunWords, and
    // so at kWordsForLines and kMostWords.
    const auto run = std::min<int32_t>(
        count, kRunWords - static_cast<int32_t>(tallies_.words % kRunWords));
    TallyRun(record, first, run, tallies_);
    first += run;
    count -= run;
    made_ = tallies_.words >= kMostWords ||
            (tallies_.words >= kWordsForLines && !HasLines());
  }
}

void CharsetChoice::TallyRun(const RecordWords& record, int32_t first,
                             int32_t count, Tallies& tallies) {
  // Every count in a local, and the record too: the bytes read, as
  // uint8_t, could otherwise alias them, and each would be stored at every
  // word.
  const RecordWords words = record;
  Word60 last = tallies.last;
  Word60 nonzero6 = 0;
  Word60 nonzero12 = 0;
  Word60 high12 = tallies.high12;
  Word60 lower = 0;
  Word60 pairs74 = 0;
  Word60 other76 = 0;
  Word60 lone = 0;
  int64_t lineEnds = 0;
  int64_t fill6 = 0;
  int64_t fill12 = 0;
  int64_t zeroWords = 0;
  int64_t floats = 0;
  for (int32_t w = first; w < first + count; ++w) {
    const Word60 word = words.word(w);
    const Word60 chars = NonzeroChars(word);
    const Word60 twelves = NonzeroTwelves(word);
    nonzero6 += chars >> 5;
    nonzero12 += twelves >> 11;
    high12 |= word & kTwelves7400;
    floats += IsModerateFloat(word) ? 1 : 0;
    // Without a branch: where lines end is as irregular as text.
    const int ends = EndsLine(word) ? 1 : 0;
    // A zero word ends the line of the 00 that ended the word before.
    const int lastZero = (last & 077) == 0 && !EndsLine(last) ? 1 : 0;
    lineEnds += ends;
    fill6 += ends * (TrailingZeros(chars, 6) + (word == 0 ? lastZero : 0));
    fill12 += ends * TrailingZeros(twelves, 12);
    zeroWords += word == 0 ? 1 : 0;
    // The character before each of the word's: its pair's opener, if any.
    const Word60 before = (last << 54 | word >> 6) & kWord60Mask;
    if (HasEscapeChar(before)) {
      const Word60 after76 = CharsEqual(before, 076);
      const Word60 after74 = CharsEqual(before, 074);
      const Word60 letters = LetterChars(word, chars);
      const Word60 low = PairsWith74(word, chars);
      lower += (after76 & letters) >> 5;
      other76 += (after76 & chars & ~letters) >> 5;
      pairs74 += (after74 & low) >> 5;
      lone += ((after76 & ~chars) | (after74 & ~low)) >> 5;
    }
    last = word;
  }
  Tallies& t = tallies;
  t.last = last;
  t.words += count;
  t.zero_words += zeroWords;
  t.line_ends += lineEnds;
  t.fill6 += fill6;
  t.fill12 += fill12;
  t.floats += floats;
  t.nonzero6 += SumChars(nonzero6);
  t.nonzero12 += SumTwelves(nonzero12);
  t.high12 = high12;
  t.lower_pairs += SumChars(lower);
  t.other_pairs76 += SumChars(other76);
  t.pairs74 += SumChars(pairs74);
  t.lone_escapes += SumChars(lone);
}

bool CharsetChoice::HasLines() const {
  return tallies_.line_ends > 0 &&
         tallies_.words <= kLineWords * tallies_.line_ends;
}

bool CharsetChoice::ReadsAsEightTwelve() const {
  const Tallies& t = tallies_;
  const int64_t chars = t.nonzero12;
  const int64_t inner = 5 * t.words - t.nonzero12 - t.fill12;
  return chars > 0 && t.high12 == 0 && inner <= chars / 32 + 1;
}

bool CharsetChoice::ReadsAsSixBit(bool pairs) const {
  const Tallies& t = tallies_;
  const int64_t paired =
      pairs ? t.lower_pairs + t.pairs74 + t.other_pairs76 : 0;
  const int64_t chars = 10 * t.words - t.fill6 - paired;
  const int64_t inner = 10 * t.words - t.nonzero6 - t.fill6;
  return chars > 0 && inner <= chars / 32 + 1;
}

Charset CharsetChoice::Chosen() const {
  const Tallies& t = tallies_;
  if (t.words == 0 || prefix_table_ || !HasLines()) return Charset::kNone;
  if (ReadsAsEightTwelve()) return Charset::kEightTwelve;
  if (2 * t.floats > t.words - t.zero_words) return Charset::kNone;
  // Escapes are the rule in 6/12 and make pairs, stray in display; a 74
  // pair alone, as in an address user@domain in display, is no sign.
  const int64_t pairs = t.lower_pairs + t.pairs74;
  if (t.lower_pairs > 0 &&
      pairs > kStraysPerPair * (t.other_pairs76 + t.lone_escapes) &&
      ReadsAsSixBit(true)) {
    return Charset::kSixTwelve;
  }
  return ReadsAsSixBit(false) ? Charset::kDisplay : Charset::kNone;
}

}  // namespace vormix
