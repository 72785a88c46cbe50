/*
 * Runs the given action over the fuzzed input, then calls the record dump directly on the first
 * record's bytes, with both writing to one Output on the null descriptor.
 */
#include "fuzz/fuzz_dump.h"

#include <vector>

#include "app/vormix.h"
#include "base/output.h"
#include "fuzz/fuzz_support.h"
#include "tape/tape_image.h"

namespace vormix {

int FuzzDump(const char* action, BytesDump dump, const uint8_t* data,
             size_t size) {
  // Declared first, so it is destroyed last, after the output and the command.
  const DescriptorLeakCheck leakCheck;
  const FuzzCommand command(data, size);
  Output out(NullFd());
  Require(command.Run(action, out) == kExitActionRan, "the dump did not run");
  const std::vector<uint8_t> record = command.FirstRecordBytes();
  // The record dumps take at least one byte, so an empty record is skipped.
  if (!record.empty()) {
    dump(1, record.data(), static_cast<int32_t>(record.size()), out);
  }
  Require(out.Flush() == 0, "cannot write to /dev/null");
  return 0;
}

}  // namespace vormix
