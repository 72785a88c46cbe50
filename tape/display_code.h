// The character tables: the one ASCII byte given for each six-bit code, 00
// to 77 octal, in each of the ways this program shows six-bit text. They
// differ on purpose, at codes 00, 60, 63, 65, 66, 70, 74, 75 and 76.
#ifndef VORMIX_TAPE_DISPLAY_CODE_H_
#define VORMIX_TAPE_DISPLAY_CODE_H_

namespace vormix {

// The dumps' table (the text column of dumpraw, catalog names): a byte for
// a reader to look at, not text to restore. Code 00, which fills the ends
// of words, is a blank like code 55; codes 60 and 71 are both a question
// mark; code 74 is a carriage return; the colon is code 63.
inline constexpr char DisplayCodeTable[64] = {
    ' ', 'A', 'B', 'C', 'D',  'E', 'F',  'G',  // 00-07
    'H', 'I', 'J', 'K', 'L',  'M', 'N',  'O',  // 10-17
    'P', 'Q', 'R', 'S', 'T',  'U', 'V',  'W',  // 20-27
    'X', 'Y', 'Z', '0', '1',  '2', '3',  '4',  // 30-37
    '5', '6', '7', '8', '9',  '+', '-',  '*',  // 40-47
    '/', '(', ')', '$', '=',  ' ', ',',  '.',  // 50-57
    '?', '[', ']', ':', '"',  '%', '\\', '&',  // 60-67
    '^', '?', '<', '>', '\r', '@', '!',  ';',  // 70-77
};

// The text of "-t display" and "-t 6/12": the 64-character set, in which
// every code is its own printable byte, as a file's text needs, so that
// 00 is the colon and 60 to 76 are the set's own punctuation (60 #, 63 %,
// 65 _, 66 !, 70 ', 74 @, 75 \, 76 ^) rather than the dumps' choices.
inline constexpr char kDisplayTextTable[65] =
    ":ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]%\"_!&'?<>@\\^;";

// The text of "-t display63": the 63-character set, which has no code 00
// (a blank, as fill) and keeps the colon at 63; otherwise the 64-character
// set.
inline constexpr char kDisplay63TextTable[65] =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]:\"_!&'?<>@\\^;";

}  // namespace vormix

#endif  // VORMIX_TAPE_DISPLAY_CODE_H_
