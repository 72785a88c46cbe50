// Choosing permanent files by name: a DOS-style wildcard mask in which "*"
// takes any run of characters, "?" exactly one, and a backslash makes the
// next character ordinary. Letters match without regard to ASCII case.
#ifndef VORMIX_PFDUMP_NAME_MASK_H_
#define VORMIX_PFDUMP_NAME_MASK_H_

namespace vormix {

// Cuts every blank (code 32 only) off the end of text, in place.
void TrimTrailingBlanks(char* text);

// 1 when the whole name matches the whole mask, otherwise 0. A null mask
// matches every name; a mask that ends in a lone backslash matches none.
int MatchMask(const char* mask, const char* name);

}  // namespace vormix

#endif  // VORMIX_PFDUMP_NAME_MASK_H_
