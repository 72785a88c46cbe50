// The character sets in which a permanent file's data words can be read
// as text ("-t").
#ifndef VORMIX_PFDUMP_CHARSET_H_
#define VORMIX_PFDUMP_CHARSET_H_

namespace vormix {

enum class Charset {
  kNone = 0,     // no "-t": the data words as 8-byte images
  kDisplay,      // "display": ten six-bit characters a word, 64-character set
  kDisplay63,    // "display63": the same, 63-character set
  kSixTwelve,    // "6/12": display code with 74 and 76 escape pairs
  kEightTwelve,  // "8/12": five 12-bit characters a word, as dumpaf reads
};

// The choices, as the "-t" message names them.
constexpr const char kCharsetChoices[] = "display, display63, 6/12, 8/12";

// The character set of a "-t" value, or kNone when name is none of the
// choices.
Charset CharsetNamed(const char* name);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_CHARSET_H_
