// ANSI labels, as scan shows them.
//
// A label is a record of 80 bytes whose first four are, in ASCII, VOL1,
// HDR1 to HDR9, EOF1 to EOF9, EOV1 to EOV9, UHL1 to UHL9 or UTL1 to UTL9.
// Its fields, by byte from 0: in VOL1 the volume identifier at 4 to 9 and
// the owner at 37 to 50; in HDR1, EOF1 and EOV1 the file identifier at 4
// to 20, the set identifier at 21 to 26, the section number at 27 to 30,
// the sequence number at 31 to 34, the creation date at 41 to 46 (a
// century character, blank for 19YY and 0 for 20YY, then YYDDD) and the
// block count at 54 to 59.
#ifndef VORMIX_SCAN_ANSI_LABEL_H_
#define VORMIX_SCAN_ANSI_LABEL_H_

#include <cstdint>

#include "base/output.h"

namespace vormix {

constexpr int32_t kAnsiLabelLength = 80;

// Room for the longest field, 17 bytes, or for any number that a field's
// digits give (up to 19 digits), and a NUL.
constexpr size_t kAnsiFieldText = 20;

// The fields of a label that scan shows, as text: text fields without
// their trailing blanks, numbers without their leading zeros, the date as
// YYYY-MM-DD; a number or date that is not one as it stands. Each is empty
// in a label that has no such field.
struct AnsiLabelFields {
  char name[5] = "";  // VOL1, HDR1, ...
  // VOL1
  char volume[kAnsiFieldText] = "";
  char owner[kAnsiFieldText] = "";
  // HDR1, EOF1, EOV1
  char file[kAnsiFieldText] = "";
  // HDR1
  char set[kAnsiFieldText] = "";
  char section[kAnsiFieldText] = "";
  char sequence[kAnsiFieldText] = "";
  char created[kAnsiFieldText] = "";
  // EOF1, EOV1
  char blocks[kAnsiFieldText] = "";
};

// True when the record of length bytes is a label.
bool IsAnsiLabel(const uint8_t* record, int32_t length);

// The fields of label.
AnsiLabelFields ReadAnsiLabel(const uint8_t* label);

// Writes the line of a label at byte offset of the image: "Label VOL1 at
// byte B: volume VVVVVV, owner O", "Label HDR1 at byte B: file F, set S,
// section N, sequence N, created YYYY-MM-DD", "Label EOF1 at byte B: file
// F, N blocks" (EOV1 the same), and "Label NAME at byte B" for the others.
void WriteAnsiLabel(const AnsiLabelFields& label, int64_t offset, Output& out);

// The block count of an EOF1 or EOV1 label into *blocks; false for any
// other label, and when the count is not six digits.
bool AnsiLabelBlockCount(const uint8_t* label, int64_t* blocks);

}  // namespace vormix

#endif  // VORMIX_SCAN_ANSI_LABEL_H_
