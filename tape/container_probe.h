// Trial reads of an image's first bytes in each container: the one that
// "-f auto" takes, and the one that the stop line's hint names when record
// 1 cannot be read.
//
// Each trial reads the window of the open image's first bytes that
// TapeImage::Open has read ahead (TapeImage::trial_window), in place, with
// a reader of its own: the image is opened, read and decompressed once,
// so that a pipe, a FIFO and a compressed image are tried as a file is.
#ifndef VORMIX_TAPE_CONTAINER_PROBE_H_
#define VORMIX_TAPE_CONTAINER_PROBE_H_

#include <cstdint>

#include "tape/container.h"
#include "tape/tape_image.h"

namespace vormix {

// How far a trial read got: to the offset of its first damaged entry, or
// of a record with parity errors, or to the end of its last entry; to the
// window's end when the window ran out inside an entry or after one and
// the image goes on. And the records of one 60-bit word or more it
// delivered before that.
struct ContainerReach {
  int64_t offset = 0;
  int64_t records = 0;
};

// Reads window with options (read-on off), up to the first damage, or to
// the end, or until most records of a word or more were delivered (then
// to the end of the last).
ContainerReach ProbeContainer(const TrialWindow& window,
                              const ReadOptions& options, int64_t most);

// options with container in place of its own.
ReadOptions WithContainer(const ReadOptions& options, Container container);

// The container that reads window furthest: the first of kContainers
// among those that reach as far.
Container FurthestReadingContainer(const TrialWindow& window,
                                   const ReadOptions& options);

// The name of a container other than options.container that reads the
// first three records of a word or more in window without damage; the
// first of kContainers that does, or null.
const char* ContainerThatReadsTheStart(const TrialWindow& window,
                                       const ReadOptions& options);

}  // namespace vormix

#endif  // VORMIX_TAPE_CONTAINER_PROBE_H_
