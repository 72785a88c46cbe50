// The choice of "-t auto": the character set in which a permanent file's
// words are text, made from its first data words, looked at once, as the
// chain walk reads them.
//
// What each set's text looks like in words:
// - Lines: every line ends in a word whose last 12 bits are zero (two 00
//   characters; a zero 12-bit character), and lines of text are short:
//   at most kLineWords words each on average.
// - 8/12: the top four bits of every 12-bit character are zero, its low
//   eight a byte, and a zero character stands only in the run that ends a
//   word.
// - display: six-bit characters, few of them 00 (a colon) besides the run
//   that fills the last word of a line.
// - 6/12: display in which 76 before a letter makes lower case, and the
//   pairs of 76 before a letter and 74 before 01, 02, 04 or 07 come more
//   than kStraysPerPair times as often as a 74 or 76 that makes none or a
//   control byte (in display, @ and ^ are followed by anything). Without
//   lower case, 74 pairs are no sign: display has them in addresses such
//   as USER@DOMAIN (@D), and capitals in 6/12 are read as display, which
//   gives their colons (74 04) as @D. Text without a pair reads the same in
//   display, which is then chosen; display63 never is.
// Words that are none of these are no text: random words have almost no
// line ends, a table of small integers or a program's code has 00s
// (leading zeros) inside its lines, most words of a table of
// floating-point numbers are normalized numbers of moderate exponent, a
// file of zero words has no characters, and a relocatable binary begins
// with a prefix table, whose first word begins 7700.
#ifndef VORMIX_PFDUMP_CHARSET_CHOICE_H_
#define VORMIX_PFDUMP_CHARSET_CHOICE_H_

#include <cstdint>

#include "pfdump/charset.h"
#include "tape/record_words.h"
#include "tape/six_bit.h"

namespace vormix {

class CharsetChoice {
 public:
  // The most data words that a choice looks at.
  static constexpr int64_t kMostWords = 1024;
  // After this many words, a choice whose words hold fewer line ends than
  // lines of text would is made: they are no text.
  static constexpr int64_t kWordsForLines = 256;
  // The most words that the lines of text take on average: 1280 six-bit
  // characters, 640 12-bit ones.
  static constexpr int64_t kLineWords = 128;
  // How many times more escapes of 6/12 make pairs than make none or
  // control bytes, at least, in 6/12 text.
  static constexpr int64_t kStraysPerPair = 4;

  // Looks at words first to first + count - 1 of record, the file's next
  // data words, in order, until the choice is made.
  void Look(const RecordWords& record, int32_t first, int32_t count);

  // Whether more words would change nothing: kMostWords have been looked
  // at, or kWordsForLines with too few line ends.
  bool made() const { return made_; }

  // The set in which the words looked at are text: Charset::kDisplay,
  // kSixTwelve or kEightTwelve; kNone when they are none (or there were
  // no words).
  Charset Chosen() const;

 private:
  // What the words looked at hold. A line end is a word whose last 12 bits
  // are zero; its trailing run of zero characters is the line's fill.
  struct Tallies {
    int64_t words = 0;
    int64_t zero_words = 0;
    int64_t line_ends = 0;
    int64_t nonzero6 = 0;   // six-bit characters other than 00
    int64_t fill6 = 0;      // 00 characters that end lines
    int64_t nonzero12 = 0;  // 12-bit characters other than 0000
    int64_t fill12 = 0;     // 0000 characters that end lines
    Word60 high12 = 0;      // the top four bits of every 12-bit one
    int64_t floats = 0;     // normalized floating-point numbers
    // The pairs of 6/12: 76 before a letter; 74 before 01, 02, 04 or 07;
    // 76 before any other code but 00; a 74 or 76 before a code that it
    // makes no pair with.
    int64_t lower_pairs = 0;
    int64_t pairs74 = 0;
    int64_t other_pairs76 = 0;
    int64_t lone_escapes = 0;
    // The word before the next, whose last character may open a pair and
    // whose last 00 a zero word may end a line of.
    Word60 last = 1;
  };

  // Tallies count (at most kRunWords) words from first of record.
  static void TallyRun(const RecordWords& record, int32_t first, int32_t count,
                       Tallies& tallies);
  static constexpr int32_t kRunWords = 32;

  bool HasLines() const;
  bool ReadsAsEightTwelve() const;
  bool ReadsAsSixBit(bool pairs) const;

  Tallies tallies_;
  bool prefix_table_ = false;
  bool made_ = false;
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_CHARSET_CHOICE_H_
