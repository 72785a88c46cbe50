// scan over the fuzzed image, with "-p" and "-r" (and the options that do
// not apply to it) from the input: the whole program, which must run to its
// end on any bytes.
#include "app/vormix.h"
#include "base/output.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  const DescriptorLeakCheck leakCheck;
  const FuzzCommand command(data, size);
  Output out(NullFd());
  Require(command.Run("scan", out) == kExitActionRan, "the scan did not run");
  Require(out.Flush() == 0, "cannot write to /dev/null");
  return 0;
}
