#include "base/vector_paths.h"

namespace vormix {
namespace {

bool ProcessorHasSsse3() {
#if VORMIX_SSSE3_PATHS
  // The processor's features may be asked before the run-time library's
  // own constructor has looked them up.
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
#else
  return false;
#endif
}

const bool kProcessorHasSsse3 = ProcessorHasSsse3();
bool ssse3PathsOn = kProcessorHasSsse3;

}  // namespace

bool Ssse3PathsOn() { return ssse3PathsOn; }

void SetSsse3Paths(bool on) { ssse3PathsOn = on && kProcessorHasSsse3; }

}  // namespace vormix
