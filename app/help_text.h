// The texts that the command line itself prints: the usage text, what
// "--help" adds to it, and the "-t" and "-f" messages' lists of words, all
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

// The words "-f" takes, separated by ", ".
std::string FormatChoices();

}  // namespace vormix

#endif  // VORMIX_APP_HELP_TEXT_H_
