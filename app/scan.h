// scan: the structure of a tape image, read from its framing alone.
#ifndef VORMIX_APP_SCAN_H_
#define VORMIX_APP_SCAN_H_

#include "base/output.h"
#include "tape/tape_image.h"

namespace vormix {

// Reads the whole image without copying or decoding a record, and prints
// on out, in the order met: one line per tape file (a run of records
// between tape marks) when it ends, one per tape mark, and through the
// reader's own messages one per marker, private record, bad record,
// damaged entry and skip, one per ANSI label (app/ansi_label.h) and one
// per record of 7-track frames with parity errors; then a last line that
// sums up the image.
void ScanTape(TapeImage& tape, Output& out);

}  // namespace vormix

#endif  // VORMIX_APP_SCAN_H_
