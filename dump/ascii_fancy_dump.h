// The ASCII-Fancy dump: each record's words as ASCII-Fancy text
// (tape/ascii_fancy_text.h).
#ifndef VORMIX_DUMP_ASCII_FANCY_DUMP_H_
#define VORMIX_DUMP_ASCII_FANCY_DUMP_H_

#include <cstdint>

#include "base/output.h"
#include "tape/six_bit.h"
#include "tape/tape_image.h"

namespace vormix {

// Writes the text of one record, with nothing before or after it: a line
// left open at its end runs on into the next record shown. recordNumber is
// not used. length is 1 to 4096.
void DumpAsciiFancyRecord(int64_t recordNumber, const uint8_t* bytes,
                          int32_t length, Output& out);

// The same for a record as the reader delivers it: the text of bits, its
// bit string (FramePacker::BitsOf), the packed frames of a 7-track record.
void DumpAsciiFancyOf(int64_t recordNumber, const RecordBytes& record,
                      const BitString& bits, Output& out);

// The text of a bit string's 12-bit characters.
void DumpAsciiFancyBits(const BitString& bits, Output& out);

}  // namespace vormix

#endif  // VORMIX_DUMP_ASCII_FANCY_DUMP_H_
