#include "pfdump/word_images.h"

#include <cstring>

#include "pfdump/word_images_paths.h"

namespace vormix {
namespace {

// The image of one word at out.
void WriteWordImage(Word60 word, char* out) {
  if (kLittleEndianHost) {
    std::memcpy(out, &word, sizeof word);  // already the file's byte order
    return;
  }
  for (int b = 0; b < 8; ++b) out[b] = static_cast<char>(word >> (8 * b));
}

}  // namespace

void WriteWordImages(const RecordWords& record, int32_t first, int32_t count,
                     char* out) {
  const int32_t end = first + count;
  int32_t w = first;
  // The pairs start at an even word.
  if (w < end && (w & 1) != 0) {
    WriteWordImage(record.word(w), out);
    ++w;
  }
#if VORMIX_X86_VECTOR_PATHS
  if (Ssse3PathsOn()) {
    w = WriteWordPairsImagesSsse3(record, w, end, out + 8 * (w - first));
  }
#endif
  for (; w < end; ++w) WriteWordImage(record.word(w), out + 8 * (w - first));
}

}  // namespace vormix
