// The text of six-bit words as the "-t" rules state it, a whole line at a
// time: for the tests and the fuzz targets to hold the streaming decoder
// against. Slow and plain on purpose: each line's codes are gathered
// whole, their trailing 00 run dropped, and only then are pairs looked for.
#ifndef VORMIX_TOOLS_TEXT_MODEL_H_
#define VORMIX_TOOLS_TEXT_MODEL_H_

#include <string>

#include "pfdump/charset.h"
#include "tools/tape_writer.h"

namespace vormix {

// The text of words in charset: display, display63 or 6/12.
std::string WholeLineText(Charset charset, const Words& words);

}  // namespace vormix

#endif  // VORMIX_TOOLS_TEXT_MODEL_H_
