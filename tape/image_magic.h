// What an image's first bytes say it is, before any of it is read as a
// tape: compressed, and with what, or a known kind of file that is no tape
// image at all.
#ifndef VORMIX_TAPE_IMAGE_MAGIC_H_
#define VORMIX_TAPE_IMAGE_MAGIC_H_

#include <cstddef>
#include <cstdint>

namespace vormix {

// How many first bytes the tests below look at, at most.
constexpr size_t kMagicBytes = 512;

enum class Compression : uint8_t {
  kNone,
  kGzip,
  kBzip2,
  kXz,
  kZstd,
  kCompress
};

// The compression whose magic number first (size bytes) starts with;
// kNone for an image that is not compressed. None of these magics can start
// a record of the tape framing: each reads as a length past 4096.
Compression CompressionOf(const uint8_t* first, size_t size);

// The format's name as its own tool has it: "gzip", "bzip2", "xz", "zstd",
// "compress".
const char* CompressionName(Compression compression);

// What first (size bytes) looks like when it is a known kind of file that
// is no tape image: "a zip archive", "a tar archive", "an ELF binary", "a
// PDF document", "a text file"; null for anything else.
const char* LooksLike(const uint8_t* first, size_t size);

}  // namespace vormix

#endif  // VORMIX_TAPE_IMAGE_MAGIC_H_
