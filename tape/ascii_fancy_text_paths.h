// The vector paths of the ASCII-Fancy text (tape/ascii_fancy_text.h), one
// file per instruction set (ascii_fancy_text_ssse3.cc, _avx2.cc,
// _avx512.cc), each compiled for its own set alone and built only where the
// vector paths are (base/vector_paths.h); every path gives the bytes of
// WriteAsciiFancyWord. Each takes words from word *w (even) of record
// while its loads stay within the record and its words lie before word
// end, writes their text at text, sets *w to the word after the last one
// it wrote and returns the end of the text.
#ifndef VORMIX_TAPE_ASCII_FANCY_TEXT_PATHS_H_
#define VORMIX_TAPE_ASCII_FANCY_TEXT_PATHS_H_

#include <cstdint>

#include "base/vector_paths.h"
#include "tape/ascii_fancy_text.h"
#include "tape/record_words.h"

#if VORMIX_X86_VECTOR_PATHS
namespace vormix {

// SSSE3: two words at a time, for data.
char* WriteAsciiFancyPairsSsse3(const RecordWords& record, int32_t* w,
                                int32_t end, AsciiFancyData data, char* text);

// AVX2: four words at a time, for a file's text (AsciiFancyData::kText).
char* WriteAsciiFancyQuadsAvx2(const RecordWords& record, int32_t* w,
                               int32_t end, char* text);

// AVX-512 (VORMIX_AVX512_TARGET): six words at a time, for either data.
char* WriteAsciiFancySixesAvx512(const RecordWords& record, int32_t* w,
                                 int32_t end, char* text);

// The SSSE3 and AVX2 paths' shuffles that compact the text of a pair of
// words, whose characters
// 0 to 4 and 5 to 9 sit in bytes 0 to 9 of a vector: by the masks of which
// of the first four characters of word 0 (bits 0 to 3) and of word 1
// (bits 4 to 7) are zero, the bytes the pair keeps, in order (each word's
// fifth always gives one), and their number.
struct PairShuffles {
  alignas(16) uint8_t shuffle[256][16];
  uint8_t kept[256];
  PairShuffles() {
    for (int zeros = 0; zeros < 256; ++zeros) {
      int n = 0;
      for (int k = 0; k < 10; ++k) {
        if (k % 5 == 4 || !(zeros & (1 << (k < 5 ? k : k - 1)))) {
          shuffle[zeros][n++] = static_cast<uint8_t>(k);
        }
      }
      kept[zeros] = static_cast<uint8_t>(n);
      for (; n < 16; ++n) shuffle[zeros][n] = 0x80;
    }
  }
};

// Made at start-up, in ascii_fancy_text_ssse3.cc.
extern const PairShuffles kPairShuffles;

}  // namespace vormix
#endif  // VORMIX_X86_VECTOR_PATHS

#endif  // VORMIX_TAPE_ASCII_FANCY_TEXT_PATHS_H_
