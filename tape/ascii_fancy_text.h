// The ASCII-Fancy text of 60-bit words, the one rule that the dumpaf
// record dump and the "-t 8/12" text of a file share: each word holds five
// 12-bit characters; a nonzero character is written as its low 8 bits, a
// zero character is filler, except that a zero last character of a word
// ends a line.
#ifndef VORMIX_TAPE_ASCII_FANCY_TEXT_H_
#define VORMIX_TAPE_ASCII_FANCY_TEXT_H_

#include <cstddef>
#include <cstdint>

#include "tape/record_words.h"
#include "tape/six_bit.h"

namespace vormix {

// The text of one word at text: each nonzero character's low 8 bits, and a
// line feed for a zero last character; at most 5 bytes. Returns the end of
// what it wrote.
char* WriteAsciiFancyWord(Word60 word, char* text);

// How far past the end of its text WriteAsciiFancyWords may store: the
// AVX-512 path stores 64 bytes at a time and keeps at most 30 of them.
constexpr size_t kAsciiFancySlack = 64;

// What WriteAsciiFancyWords is given, for its vector path: a file's text
// (8/12), whose zero characters end its lines every few words, or records
// of any data (the dump), where a pair of words with no zero character is
// the rule. With kText every pair is compacted, with no branch on its
// zeros that text would take too irregularly to be foreseen; with
// kRecords a pair without zeros is stored as it is. The AVX-512 path
// compacts every group of six words, with no branch, for both.
enum class AsciiFancyData { kText, kRecords };

// The text of words first to first + count - 1 of record, which holds
// them, at text, read straight from the record's bytes; stores up to
// kAsciiFancySlack bytes past its end and returns its end. The vector
// paths, when they run, take six (AVX-512), four (AVX2, text) or two
// (SSSE3) words at a time from an even word, WriteAsciiFancyWord the rest
// (all of them without them).
char* WriteAsciiFancyWords(const RecordWords& record, int32_t first,
                           int32_t count, AsciiFancyData data, char* text);

}  // namespace vormix

#endif  // VORMIX_TAPE_ASCII_FANCY_TEXT_H_
