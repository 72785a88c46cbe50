// Trial reads of an image in each container: the one that "-f auto" takes,
// and the one that the stop line's hint names when record 1 cannot be
// read.
#ifndef VORMIX_APP_CONTAINER_PROBE_H_
#define VORMIX_APP_CONTAINER_PROBE_H_

#include <cstdint>

#include "tape/container.h"
#include "tape/tape_image.h"

namespace vormix {

// How far a trial read got: to the offset of its first damaged entry, or
// of a record with parity errors, or to the end of the image (clean); and
// the records of one 60-bit word or more it delivered before that.
struct ContainerReach {
  int64_t offset = 0;
  int64_t records = 0;
  bool clean = false;
};

// Reads the image at path with options (read-on off), up to the first
// damage, or to the end, or until most records of a word or more were
// delivered (then clean).
ContainerReach ProbeContainer(const char* path, const ReadOptions& options,
                              int64_t most);

// options with container in place of its own.
ReadOptions WithContainer(const ReadOptions& options, Container container);

// The container that reads the whole image furthest: the first of
// kContainers among those that reach as far.
Container FurthestReadingContainer(const char* path,
                                   const ReadOptions& options);

// The name of a container other than options.container that reads the
// image's first three records of a word or more without damage; the first
// of kContainers that does, or null.
const char* ContainerThatReadsTheStart(const char* path,
                                       const ReadOptions& options);

}  // namespace vormix

#endif  // VORMIX_APP_CONTAINER_PROBE_H_
