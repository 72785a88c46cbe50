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
#include <iterator>

#include "tape/container.h"
#include "tape/tape_image.h"

namespace vormix {

// How far a trial read got: to the offset of its first damaged entry, or
// of a record with parity errors, or to the end of its last entry; to the
// window's end when the window ran out inside an entry or after one and
// the image goes on. And the records of one 60-bit word or more it
// delivered before that.
//
// On a partial window, may_go_on says whether the bytes still to come may
// take the read further: false when it stopped at damage that it looked at
// on as many bytes as the reader ever does (TapeImage::largest_entry), or
// at a record with parity errors that ends before the bytes that have come
// do, offset then being what the whole window gives; true otherwise,
// offset then the end of the last record that more bytes leave as it is,
// short of which the whole window's offset never is.
struct ContainerReach {
  int64_t offset = 0;
  int64_t records = 0;
  bool may_go_on = true;
};

// Reads window with options (read-on off), up to the first damage, or to
// the end, or until most records of a word or more were delivered (then
// to the end of the last).
ContainerReach ProbeContainer(const TrialWindow& window,
                              const ReadOptions& options, int64_t most);

// The choice of "-f auto", the container that reads the window furthest
// (the first of kContainers among those that reach as far), made as the
// window's bytes come: it is made on a partial window once the bytes
// still to come cannot change it, so that its answer is the one the whole
// window gives, however the bytes come.
class ContainerChoice {
 public:
  explicit ContainerChoice(const ReadOptions& options);

  // Tries the containers on window, which holds at least the bytes of the
  // windows tried before; true once the choice is made (always, on a
  // window that is not partial). A trial that can go no further is not
  // read again.
  bool Try(const TrialWindow& window);
  // The container chosen, once Try has given true.
  Container chosen() const { return chosen_; }

 private:
  // True when the reaches so far settle the choice: every container but
  // the one that reaches furthest so far has stopped short of it (or as
  // far, after it in kContainers). Sets chosen_ then.
  bool Settled();

  ReadOptions options_;
  ContainerReach reaches_[std::size(kContainers)];
  Container chosen_ = kContainers[0].container;
};

// options with container in place of its own.
ReadOptions WithContainer(const ReadOptions& options, Container container);

// The container that reads window (not partial) furthest: the first of
// kContainers among those that reach as far.
Container FurthestReadingContainer(const TrialWindow& window,
                                   const ReadOptions& options);

// The container that reads the window of the image that tape opened
// furthest, as the previous function gives it, chosen as soon as the bytes
// that have come settle it (TapeImage::trial_window_so_far): a slow source
// is not waited out. It is tried again on more bytes once they are twice
// as many, so that the trials of a slow source cost at most twice those of
// the whole window.
Container FurthestReadingContainer(TapeImage& tape, const ReadOptions& options);

// The name of a container other than options.container that reads the
// first three records of a word or more in window without damage; the
// first of kContainers that does, or null.
const char* ContainerThatReadsTheStart(const TrialWindow& window,
                                       const ReadOptions& options);

}  // namespace vormix

#endif  // VORMIX_TAPE_CONTAINER_PROBE_H_
