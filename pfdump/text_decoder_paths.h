// The vector paths of the text decoder (pfdump/text_decoder.h): the
// six-bit text of display and display63, and that of 6/12, six words at a
// time, one file per instruction set (text_decoder_avx2.cc,
// text_decoder_avx512.cc), each compiled for its own set alone and built
// only where the vector paths are (base/vector_paths.h). The decoder
// chooses one of them, or its portable loop, once, when it is made; every
// path gives the portable loop's bytes.
#ifndef VORMIX_PFDUMP_TEXT_DECODER_PATHS_H_
#define VORMIX_PFDUMP_TEXT_DECODER_PATHS_H_

#include <cstdint>

#include "base/vector_paths.h"
#include "tape/record_words.h"

namespace vormix {

// Writes the text of display or display63 from word w of record, through
// table (the set's 64 characters), six words at a time, at *text, which it
// advances. Each 00 is stored and, where a line's end drops it, taken back;
// the one that ends the text is held back in *pendingZeros, as the portable
// loop holds it, and *open is kept as it keeps it. Goes on while a group of
// six words lies before word end and its loads within the record; returns
// the word it stopped at: w itself when w is odd or no group fits.
using SixBitTextPath = int32_t (*)(const RecordWords& record, int32_t w,
                                   int32_t end, const char* table, char** text,
                                   int32_t* pendingZeros, bool* open);

// Writes the text of 6/12 from word w of record as a SixBitTextPath writes
// that of display, with the display table, and its escapes as the portable
// loop reads them: pairs74[c] is the byte of the pair of 74 and code c, 0
// where they are no pair, for c below 020 (74 pairs with no other code);
// 76 pairs with every code but 00, 01 to 37 giving the bytes 0x61 to 0x7F
// and 40 to 77 the bytes 0x00 to 0x1F. *pendingEscape is the escape held
// back, as the portable loop holds it (0, 1 for a 74, 2 for a 76): the one
// before word w is taken, and a 74 or 76 that ends the text is held back in
// its place.
using SixTwelveTextPath = int32_t (*)(const RecordWords& record, int32_t w,
                                      int32_t end, const char* pairs74,
                                      char** text, int32_t* pendingZeros,
                                      int* pendingEscape, bool* open);

// How far past the end of its text a SixBitTextPath or a SixTwelveTextPath
// may store: a group of six empty lines stores its last word's 16 bytes 50
// bytes after where it started, and that start may follow the 00 held back
// before it. (The 6/12 path stores each word's 16 bytes where its text
// starts, at most 17 bytes past the end of the group's.)
constexpr int32_t kSixBitPathSlack = 67;

// Bit 10j + 8 for j = 0 to 5: character 8 of each of six words, where a
// group's 00 characters are bit 10j + k for character k of word j.
constexpr uint64_t CharEights() {
  uint64_t bits = 0;
  for (int j = 0; j < 6; ++j) bits |= uint64_t{1} << (10 * j + 8);
  return bits;
}
constexpr uint64_t kCharEights = CharEights();

#if VORMIX_X86_VECTOR_PATHS
// AVX2: a group that ends no line is stored whole, one that does word by
// word with its line feeds.
int32_t WriteSixBitTextAvx2(const RecordWords& record, int32_t w, int32_t end,
                            const char* table, char** text,
                            int32_t* pendingZeros, bool* open);

// AVX2, 6/12: the pairs and the line ends of six words found as bit masks
// of their codes, and each word's characters squeezed into place.
int32_t WriteSixTwelveTextAvx2(const RecordWords& record, int32_t w,
                               int32_t end, const char* pairs74, char** text,
                               int32_t* pendingZeros, int* pendingEscape,
                               bool* open);

// AVX-512 F, BW, VBMI, VBMI2 and GFNI: the line ends taken by masks, eight
// groups reckoned at once.
int32_t WriteSixBitTextAvx512(const RecordWords& record, int32_t w, int32_t end,
                              const char* table, char** text,
                              int32_t* pendingZeros, bool* open);
#endif

}  // namespace vormix

#endif  // VORMIX_PFDUMP_TEXT_DECODER_PATHS_H_
