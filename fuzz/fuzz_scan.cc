// scan over the fuzzed image, with "-p" and "-r" (and the options that do
// not apply to it) from the input: the whole program, which must run to its
// end on any bytes.
#include <vector>

#include "app/vormix.h"
#include "base/output.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  const DescriptorLeakCheck leakCheck;
  const FuzzCommand command(data, size);
  {
    const MemoryImage image(command.image(), command.image_size());
    const std::vector<const char*> argv = command.Argv("scan", image.path());
    Output out(NullFd());
    const QuietStandardError quiet;
    Require(RunVormix(static_cast<int>(argv.size()) - 1, argv.data(), out) ==
                kExitActionRan,
            "the scan did not run");
    Require(out.Flush() == 0, "cannot write to /dev/null");
  }
  return 0;
}
