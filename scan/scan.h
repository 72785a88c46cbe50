// scan: the structure of a tape image, read from its framing alone.
#ifndef VORMIX_SCAN_SCAN_H_
#define VORMIX_SCAN_SCAN_H_

#include "scan/scan_report.h"
#include "tape/tape_image.h"

namespace vormix {

// Reads the whole image without copying or decoding a record, and reports
// to report, in the order met: each tape file (a run of records between
// tape marks) that holds records, when it ends; each tape mark; each ANSI
// label; each record of 7-track frames with parity errors; and through the
// reader's events each entry passed over, damaged entry and skip; then the
// summary of the image. The reader's own
// messages (a trailer that differs, a record marked bad) go to its
// message output.
void ScanTape(TapeImage& tape, ScanReport& report);

}  // namespace vormix

#endif  // VORMIX_SCAN_SCAN_H_
