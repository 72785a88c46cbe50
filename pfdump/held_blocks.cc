#include "pfdump/held_blocks.h"

namespace vormix {

void HeldBlocks::Hold(const RecordWords& record, int32_t first, int32_t count) {
  // Word w starts at bit 60w: byte 7.5w of the record, half-way into it
  // when w is odd.
  const int32_t from = first & ~1;
  const size_t begin = static_cast<size_t>(15 * from / 2);
  const size_t end = (15 * static_cast<size_t>(first + count) + 1) / 2;
  blocks_.push_back(
      {bytes_.size(), static_cast<int32_t>(end - begin), first - from, count});
  bytes_.insert(bytes_.end(), record.bytes() + begin, record.bytes() + end);
}

}  // namespace vormix
