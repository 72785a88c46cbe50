#include "base/vector_paths.h"

namespace vormix {
namespace {

// The processor's features may be asked before the run-time library's own
// constructor has looked them up: each asking calls __builtin_cpu_init.

bool ProcessorHasSsse3() {
#if VORMIX_SSSE3_PATHS
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
#else
  return false;
#endif
}

bool ProcessorHasAvx2() {
#if VORMIX_SSSE3_PATHS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

const bool kProcessorHasSsse3 = ProcessorHasSsse3();
const bool kProcessorHasAvx2 = ProcessorHasAvx2();
bool vectorPathsOn = true;

}  // namespace

bool Ssse3PathsOn() { return vectorPathsOn && kProcessorHasSsse3; }

bool Avx2PathsOn() { return vectorPathsOn && kProcessorHasAvx2; }

void SetVectorPaths(bool on) { vectorPathsOn = on; }

}  // namespace vormix
