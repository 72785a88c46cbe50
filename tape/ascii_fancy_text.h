// The ASCII-Fancy text of 60-bit words, the one rule that the dumpaf
// record dump and the "-t 8/12" text of a file share: each word holds five
// 12-bit characters; a nonzero character is written as its low 8 bits, a
// zero character is filler, except that a zero last character of a word
// ends a line.
#ifndef VORMIX_TAPE_ASCII_FANCY_TEXT_H_
#define VORMIX_TAPE_ASCII_FANCY_TEXT_H_

#include "tape/six_bit.h"

namespace vormix {

// The text of one word at text: each nonzero character's low 8 bits, and a
// line feed for a zero last character; at most 5 bytes. Returns the end of
// what it wrote.
char* WriteAsciiFancyWord(Word60 word, char* text);

}  // namespace vormix

#endif  // VORMIX_TAPE_ASCII_FANCY_TEXT_H_
