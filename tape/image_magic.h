// What an image's first bytes say it is, before any of it is read as a
// tape: a known kind of file that is no tape image at all. Those of the
// compressed images are their formats' rows' (tape/compression.h).
#ifndef VORMIX_TAPE_IMAGE_MAGIC_H_
#define VORMIX_TAPE_IMAGE_MAGIC_H_

#include <cstddef>
#include <cstdint>

namespace vormix {

// How many first bytes the tests of an image's kind look at, at most.
constexpr size_t kMagicBytes = 512;

// True when first (size bytes) holds the length bytes of magic at offset
// at.
bool StartsWith(const uint8_t* first, size_t size, const char* magic,
                size_t length, size_t at = 0);

// What first (size bytes) looks like when it is a known kind of file that
// is no tape image: "a zip archive", "a tar archive", "an ELF binary", "a
// PDF document", "a text file"; null for anything else.
const char* LooksLike(const uint8_t* first, size_t size);

}  // namespace vormix

#endif  // VORMIX_TAPE_IMAGE_MAGIC_H_
