// The dump tape that most end-to-end tests start from, and the lines that
// its labels and files make: volume VOL001, written 1986-05-03 (86123).
#ifndef VORMIX_TESTS_LABELLED_TAPE_H_
#define VORMIX_TESTS_LABELLED_TAPE_H_

#include <string>

#include "tools/tape_writer.h"

namespace vormix {

// The four labels of VOL001; the files follow.
inline TapeWriter Labelled() {
  TapeWriter tape;
  tape.DumpLabels("VOL001", "86123");
  return tape;
}

inline const std::string kListHeading =
    "Dump of VRN VOL001, created 1986-05-03\n";
inline const std::string kLoadHeading =
    "Loading from VRN VOL001, created 1986-05-03\n";
inline const std::string kEoi = "EOI flag encountered.\n";

}  // namespace vormix

#endif  // VORMIX_TESTS_LABELLED_TAPE_H_
