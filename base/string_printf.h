// printf-style formatting into a string that grows to hold the whole text:
// a message is never cut short, however long the path or words in it.
#ifndef VORMIX_BASE_STRING_PRINTF_H_
#define VORMIX_BASE_STRING_PRINTF_H_

#include <string>

namespace vormix {

// The text that printf would write for format and its arguments; empty
// when the C library refuses the format.
std::string StringPrintf(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

}  // namespace vormix

#endif  // VORMIX_BASE_STRING_PRINTF_H_
