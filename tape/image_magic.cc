#include "tape/image_magic.h"

#include <cstring>

namespace vormix {
namespace {

bool StartsWith(const uint8_t* first, size_t size, const char* magic,
                size_t length, size_t at = 0) {
  return size >= at + length && std::memcmp(first + at, magic, length) == 0;
}

// bzip2: "BZh", the block size 1 to 9, then the magic of a first block or
// of the end of an empty stream.
bool IsBzip2(const uint8_t* first, size_t size) {
  if (!StartsWith(first, size, "BZh", 3) || size < 10) return false;
  if (first[3] < '1' || first[3] > '9') return false;
  return std::memcmp(first + 4, "\x31\x41\x59\x26\x53\x59", 6) == 0 ||
         std::memcmp(first + 4, "\x17\x72\x45\x38\x50\x90", 6) == 0;
}

// Printable ASCII and the white space of text files, and nothing else, in
// every byte looked at.
bool IsText(const uint8_t* first, size_t size) {
  if (size == 0) return false;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t c = first[i];
    const bool space = c == '\t' || c == '\n' || c == '\r' || c == '\f';
    if (!space && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

}  // namespace

Compression CompressionOf(const uint8_t* first, size_t size) {
  // gzip: 1F 8B and the one method it defines, deflate (8).
  if (StartsWith(first, size, "\x1F\x8B\x08", 3)) return Compression::kGzip;
  if (IsBzip2(first, size)) return Compression::kBzip2;
  if (StartsWith(first, size,
                 "\xFD"
                 "7zXZ\0",
                 6))
    return Compression::kXz;
  if (StartsWith(first, size, "\x28\xB5\x2F\xFD", 4)) {
    return Compression::kZstd;
  }
  if (StartsWith(first, size, "\x1F\x9D", 2)) return Compression::kCompress;
  return Compression::kNone;
}

const char* CompressionName(Compression compression) {
  switch (compression) {
    case Compression::kNone:
      break;
    case Compression::kGzip:
      return "gzip";
    case Compression::kBzip2:
      return "bzip2";
    case Compression::kXz:
      return "xz";
    case Compression::kZstd:
      return "zstd";
    case Compression::kCompress:
      return "compress";
  }
  return "none";
}

const char* LooksLike(const uint8_t* first, size_t size) {
  if (StartsWith(first, size, "PK\x03\x04", 4) ||
      StartsWith(first, size, "PK\x05\x06", 4)) {
    return "a zip archive";
  }
  // POSIX and GNU tar: "ustar" in the first header's magic field.
  if (StartsWith(first, size, "ustar", 5, 257)) return "a tar archive";
  if (StartsWith(first, size,
                 "\x7F"
                 "ELF",
                 4))
    return "an ELF binary";
  if (StartsWith(first, size, "%PDF-", 5)) return "a PDF document";
  if (IsText(first, size)) return "a text file";
  return nullptr;
}

}  // namespace vormix
