#include "fuzz/fuzz_dump.h"

#include <vector>

#include "app/vormix.h"
#include "base/output.h"
#include "fuzz/fuzz_support.h"
#include "tape/tape_image.h"

namespace vormix {

int FuzzDump(const char* action, RecordDump dump, const uint8_t* data,
             size_t size) {
  const DescriptorLeakCheck leakCheck;
  const FuzzCommand command(data, size);
  {
    const MemoryImage image(command.image(), command.image_size());
    const std::vector<const char*> argv = command.Argv(action, image.path());
    Output out(NullFd());
    const QuietStandardError quiet;
    Require(RunVormix(static_cast<int>(argv.size()) - 1, argv.data(), out) ==
                kExitActionRan,
            "the dump did not run");
    const size_t length = command.image_size() < size_t{kRecordCapacity}
                              ? command.image_size()
                              : size_t{kRecordCapacity};
    if (length > 0) {
      const std::vector<uint8_t> record(command.image(),
                                        command.image() + length);
      dump(1, record.data(), static_cast<int32_t>(length), out);
    }
    Require(out.Flush() == 0, "cannot write to /dev/null");
  }
  return 0;
}

}  // namespace vormix
