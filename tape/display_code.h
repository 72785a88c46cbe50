// The display code: the six-bit character set of the tapes, and the one
// ASCII byte shown for each of its 64 codes.
#ifndef VORMIX_TAPE_DISPLAY_CODE_H_
#define VORMIX_TAPE_DISPLAY_CODE_H_

namespace vormix {

// Indexed by a six-bit code, 00 to 77 octal. Code 00 and code 55 are both a
// blank, codes 60 and 71 both a question mark, code 74 a carriage return.
extern const char DisplayCodeTable[64];

}  // namespace vormix

#endif  // VORMIX_TAPE_DISPLAY_CODE_H_
