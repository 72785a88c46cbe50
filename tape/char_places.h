// Tests on all ten six-bit characters of a word at once: each character
// in its place, bits 59 - 6k down to 54 - 6k for character k, is worked on
// in parallel within the word, without a loop over the characters. The
// text decoder and the choice of "-t auto" share them.
#ifndef VORMIX_TAPE_CHAR_PLACES_H_
#define VORMIX_TAPE_CHAR_PLACES_H_

#include "tape/six_bit.h"

namespace vormix {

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

// Whether any character is 74 or 76, the escapes of 6/12: those, and only
// those, are 76 with bit 1 set.
constexpr bool HasEscapeChar(Word60 word) {
  return NonzeroChars((word | kPlaces01 << 1) ^ (kPlaces01 * 076)) != kPlaces40;
}

// The line end of the six-bit text sets: characters 8 and 9 both 00.
constexpr bool EndsLine(Word60 word) { return (word & 07777) == 0; }

}  // namespace vormix

#endif  // VORMIX_TAPE_CHAR_PLACES_H_
