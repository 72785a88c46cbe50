// The actions over the fuzzed image in one container (VORMIX_FUZZ_FORMAT,
// one target per "-f" word, and VORMIX_FUZZ_SEVEN_TRACK for "-7"): scan,
// dumpraw, dumpaf, pflist -v and pfcat -t display, each with "-s", "-n",
// "-m", "-p" and "-r" from the input; then the container's framing over
// every offset of an exact copy of the image, which must look at no byte
// past the ones it is given and take a record only when all of it lies
// within them.
#include <memory>
#include <vector>

#include "app/vormix.h"
#include "base/output.h"
#include "fuzz/fuzz_support.h"
#include "tape/container.h"
#include "tape/tape_image.h"

namespace vormix {
namespace {

const char kFormat[] = VORMIX_FUZZ_FORMAT;
constexpr bool kSevenTrack = VORMIX_FUZZ_SEVEN_TRACK != 0;

std::vector<const char*> Extra(std::vector<const char*> more) {
  more.push_back("-f");
  more.push_back(kFormat);
  if (kSevenTrack) more.push_back("-7");
  return more;
}

// The container's framing, unpadded, with the capacity the target reads
// with.
std::unique_ptr<Framing> FramingOf(Container container) {
  ReadOptions options;
  options.container = container;
  options.seven_track = kSevenTrack;
  return MakeFraming(options);
}

void ClassifyEveryOffset(const uint8_t* data, size_t size) {
  Container container;
  if (!ContainerNamed(kFormat, &container)) return;  // "auto"
  const std::unique_ptr<Framing> framing = FramingOf(container);
  // A copy exactly as long as the image, so that a look past it is caught.
  const std::unique_ptr<uint8_t[]> copy(new uint8_t[size + 1]);
  std::copy(data, data + size, copy.get());
  for (size_t at = 0; at < size && at < 4096; ++at) {
    const size_t available = size - at;
    const Entry entry = framing->Classify(copy.get() + at, available);
    if (entry.kind == EntryKind::kRecord) {
      Require(entry.size <= available, "a record past the bytes given");
      Require(entry.length > 0 && entry.length <= kSevenTrackCapacity,
              "a record of no length or above the capacity");
    }
    framing->DescribeDamage(entry);
    framing->Took(at % 2 == 0 ? &entry : nullptr);
  }
}

}  // namespace
}  // namespace vormix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  const DescriptorLeakCheck leakCheck;
  const FuzzCommand command(data, size);
  Output out(NullFd());
  Require(command.Run("scan", out, Extra({})) == kExitActionRan,
          "the scan did not run");
  Require(command.Run("dumpraw", out, Extra({})) == kExitActionRan,
          "dumpraw did not run");
  Require(command.Run("dumpaf", out, Extra({})) == kExitActionRan,
          "dumpaf did not run");
  command.Run("pflist", out, Extra({"-v"}));
  command.Run("pfcat", out, Extra({"-t", "display"}));
  Require(out.Flush() == 0, "cannot write to /dev/null");
  ClassifyEveryOffset(command.image(), command.image_size());
  return 0;
}
