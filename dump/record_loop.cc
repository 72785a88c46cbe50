#include "dump/record_loop.h"

#include "tape/frame_packer.h"

namespace vormix {

void RunRecordLoop(TapeImage& tape, int32_t nrecs_to_skip,
                   int32_t nrecs_to_dump, RecordDump dump, Output& out) {
  const int64_t bound = int64_t{nrecs_to_skip} + nrecs_to_dump;
  FramePacker packer;
  int64_t n = 0;
  while (n < bound) {
    // The dump formats the record where the reader holds it: no copy.
    const ReadResult result = tape.ReadRecord();
    if (result != ReadResult::kRecordRead) {
      if (tape.ReadsOnAfter(result)) continue;  // damage takes no number
      return;
    }
    ++n;
    const RecordBytes& record = tape.record();
    if (record.length == 0) {
      out.Printf("Record %lld is empty\n", static_cast<long long>(n));
    } else if (n > nrecs_to_skip) {
      dump(n, record, packer.BitsOf(record), out);
    }
  }
}

}  // namespace vormix
