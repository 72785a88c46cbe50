// TapeEvents: what the record reader meets besides the records and tape
// marks it delivers, told as it meets them, for a caller that shows the
// structure of the tape (scan). The reader tells nothing when no sink is
// set.
#ifndef VORMIX_TAPE_TAPE_EVENTS_H_
#define VORMIX_TAPE_TAPE_EVENTS_H_

#include <cstdint>

#include "tape/framing.h"

namespace vormix {

class TapeEvents {
 public:
  virtual ~TapeEvents() = default;
  // An entry passed over: an erase gap, a private marker or private
  // record, or the end of the medium, at offset in the image.
  virtual void PassedOver(const Entry& entry, int64_t offset) = 0;
  // A damaged entry at offset, which takes bytes (Entry::size: those a
  // read passes over when it does not search past the damage; where the
  // image ends inside it, every byte left); where says where and why, as
  // the stop line does: "byte %lld, record %lld: " and the reason, with its
  // hints.
  virtual void Damaged(int64_t offset, int64_t bytes, const char* where) = 0;
  // With recover, the bytes passed over after damage, from offset up to
  // the next good record.
  virtual void Skipped(int64_t bytes, int64_t offset) = 0;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_TAPE_EVENTS_H_
