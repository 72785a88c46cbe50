#include "tape/image_magic.h"

#include <cstring>

namespace vormix {
namespace {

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

bool StartsWith(const uint8_t* first, size_t size, const char* magic,
                size_t length, size_t at) {
  return size >= at + length && std::memcmp(first + at, magic, length) == 0;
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
