// The 8-byte images of a file's data words, least significant byte first:
// what pfload and pfcat write without "-t".
#ifndef VORMIX_PFDUMP_WORD_IMAGES_H_
#define VORMIX_PFDUMP_WORD_IMAGES_H_

#include <cstdint>

#include "tape/record_words.h"

namespace vormix {

// Writes the images of words first to first + count - 1 of record, which
// it holds, at out: 8 * count bytes, straight from the record's bytes.
void WriteWordImages(const RecordWords& record, int32_t first, int32_t count,
                     char* out);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_WORD_IMAGES_H_
