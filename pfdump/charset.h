// The character sets in which a permanent file's data words can be read
// as text ("-t"), and the one table of their names. "-t auto" names no set
// of its own: each file gets the one that its own words are written in, or
// none (pfdump/charset_choice.h).
#ifndef VORMIX_PFDUMP_CHARSET_H_
#define VORMIX_PFDUMP_CHARSET_H_

namespace vormix {

enum class Charset {
  kNone = 0,     // no "-t": the data words as 8-byte images
  kDisplay,      // ten six-bit characters a word, 64-character set
  kDisplay63,    // the same, 63-character set
  kSixTwelve,    // display code with 74 and 76 escape pairs
  kEightTwelve,  // five 12-bit characters a word, as dumpaf reads
  kAuto,         // each file's own set, or its words: charset_choice.h
};

// One "-t" value: its name on the command line, its character set and the
// line that "--help" gives it. Parsing, "--help", the "-t" message and the
// bash completion all read kCharsets.
struct CharsetWord {
  const char* name;
  Charset charset;
  const char* help;
};

inline constexpr CharsetWord kCharsets[] = {
    {"display", Charset::kDisplay,
     "ten six-bit characters a word, the 64-character set."},
    {"display63", Charset::kDisplay63,
     "the same in the 63-character set: 00 is a blank, 63 the colon."},
    {"6/12", Charset::kSixTwelve,
     "display, where 74 and 76 open pairs for lower case and more."},
    {"8/12", Charset::kEightTwelve,
     "five 12-bit characters a word, as dumpaf reads them."},
    {"auto", Charset::kAuto,
     "each PF in the one of display, 6/12 and 8/12 that its words are "
     "text in, or as words when they are none."},
};

// The character set of a "-t" value, or kNone when name is none of
// kCharsets.
Charset CharsetNamed(const char* name);

// The "-t" name of charset, or null for Charset::kNone.
const char* CharsetName(Charset charset);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_CHARSET_H_
