// The raw dump: every record's six-bit characters, ten to a line, each as
// two octal digits and as its display-code byte.
#ifndef VORMIX_DUMP_RAW_DUMP_H_
#define VORMIX_DUMP_RAW_DUMP_H_

#include <cstdint>

#include "base/output.h"
#include "tape/six_bit.h"
#include "tape/tape_image.h"

namespace vormix {

// Writes "Record %d contains %d 8-bit bytes (%d 60-bit words):\n", one line
// per ten characters (a shorter last line for the characters of a last
// incomplete word) and an empty line. length is 1 to 4096.
void DumpRawRecord(int64_t recordNumber, const uint8_t* bytes, int32_t length,
                   Output& out);

// The dump of a record as the reader delivers it: DumpRawRecord's, or of
// 7-track frames the heading "Record %d contains %d 6-bit frames (%d 60-bit
// words):\n", with " (N parity errors)" before its colon when the frames
// hold any, then the lines of the frames' characters: of bits, the record's
// bit string (FramePacker::BitsOf).
void DumpRawOf(int64_t recordNumber, const RecordBytes& record,
               const BitString& bits, Output& out);

// The lines of the bit string's characters, one per ten (a shorter last
// line for the characters of a last incomplete word), and an empty line.
void DumpRawLines(const BitString& bits, Output& out);

// Writes one line for count (1 to 10) six-bit codes: "%-2.2o " for each
// code, a blank, the display-code byte of each code and a line feed.
void DumpRawGroup(const uint8_t* codes, int32_t count, Output& out);

// The line of DumpRawGroup for the ten characters of a word, 42 bytes with
// its line feed, written at line.
void FormatRawWord(Word60 word, char* line);

}  // namespace vormix

#endif  // VORMIX_DUMP_RAW_DUMP_H_
