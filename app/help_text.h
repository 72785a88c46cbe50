// The texts that the command line itself prints: the usage text, what
// "--help" adds to it, and the "-t" message's list of character sets, all
// but the usage text made from the vocabulary's tables.
#ifndef VORMIX_APP_HELP_TEXT_H_
#define VORMIX_APP_HELP_TEXT_H_

#include <string>

#include "base/output.h"

namespace vormix {

// The thirteen lines of the usage text.
void WriteUsage(Output& out);

// What "--help" prints: the usage text, then every action and option that
// it does not name, and the character sets of "-t".
void WriteHelp(Output& out);

// The names of kCharsets, separated by ", ".
std::string CharsetChoices();

}  // namespace vormix

#endif  // VORMIX_APP_HELP_TEXT_H_
