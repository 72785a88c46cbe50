// The ASCII-Fancy dump: each 60-bit word holds five 12-bit characters. A
// nonzero character is written as its low 8 bits; a zero character is
// filler, except that a zero in the last of a word's five ends a line.
#ifndef VORMIX_DUMP_ASCII_FANCY_DUMP_H_
#define VORMIX_DUMP_ASCII_FANCY_DUMP_H_

#include <cstdint>

#include "base/output.h"
#include "tape/six_bit.h"

namespace vormix {

// The text of one word at text: each nonzero character's low 8 bits, and a
// line feed for a zero last character; at most 5 bytes. Returns the end of
// what it wrote. The one rule of this text, for records and files alike.
char* WriteAsciiFancyWord(Word60 word, char* text);

// Writes the text of one record, with nothing before or after it: a line
// left open at its end runs on into the next record shown. recordNumber is
// not used. length is 1 to 4096.
void DumpAsciiFancyRecord(int64_t recordNumber, const uint8_t* bytes,
                          int32_t length, Output& out);

}  // namespace vormix

#endif  // VORMIX_DUMP_ASCII_FANCY_DUMP_H_
