// The vector path of the word images (pfdump/word_images.h), in a file of
// its own (word_images_ssse3.cc), compiled for SSSE3 alone and built only
// where the vector paths are (base/vector_paths.h); it gives the bytes of
// the portable loop.
#ifndef VORMIX_PFDUMP_WORD_IMAGES_PATHS_H_
#define VORMIX_PFDUMP_WORD_IMAGES_PATHS_H_

#include <cstdint>

#include "base/vector_paths.h"
#include "tape/record_words.h"

#if VORMIX_X86_VECTOR_PATHS
namespace vormix {

// SSSE3: the images of the pairs of words from word w (even) of record at
// out, while a 16-byte load stays within the record and the pair lies
// before word end; gives the word after the last one written.
int32_t WriteWordPairsImagesSsse3(const RecordWords& record, int32_t w,
                                  int32_t end, char* out);

}  // namespace vormix
#endif  // VORMIX_X86_VECTOR_PATHS

#endif  // VORMIX_PFDUMP_WORD_IMAGES_PATHS_H_
