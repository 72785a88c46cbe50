#include "base/vector_paths.h"

namespace vormix {
namespace {

// The processor's features may be asked before the run-time library's own
// constructor has looked them up: each asking calls __builtin_cpu_init.

bool ProcessorHasSsse3() {
#if VORMIX_X86_VECTOR_PATHS
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
#else
  return false;
#endif
}

bool ProcessorHasAvx2() {
#if VORMIX_X86_VECTOR_PATHS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0 &&
         __builtin_cpu_supports("bmi") != 0 &&
         __builtin_cpu_supports("bmi2") != 0 &&
         __builtin_cpu_supports("popcnt") != 0;
#else
  return false;
#endif
}

bool ProcessorHasAvx512() {
#if VORMIX_X86_VECTOR_PATHS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") != 0 &&
         __builtin_cpu_supports("avx512bw") != 0 &&
         __builtin_cpu_supports("avx512vbmi") != 0 &&
         __builtin_cpu_supports("avx512vbmi2") != 0 &&
         __builtin_cpu_supports("gfni") != 0 &&
         __builtin_cpu_supports("popcnt") != 0;
#else
  return false;
#endif
}

// Set during dynamic initialisation: a static initialiser elsewhere that asks earlier reads false.
const bool kProcessorHasSsse3 = ProcessorHasSsse3();
const bool kProcessorHasAvx2 = ProcessorHasAvx2();
const bool kProcessorHasAvx512 = ProcessorHasAvx512();
VectorPaths widestPaths = VectorPaths::kAvx512;

// Each VectorPaths's name, in the order of the enum.
constexpr const char* kNames[] = {"portable", "ssse3", "avx2", "avx512"};

}  // namespace

bool Ssse3PathsOn() {
  return widestPaths >= VectorPaths::kSsse3 && kProcessorHasSsse3;
}

// The comparison relies on the enum running from narrowest to widest: a ceiling of kAvx2 passes
// here and for SSSE3, but stops AVX-512.
bool Avx2PathsOn() {
  return widestPaths >= VectorPaths::kAvx2 && kProcessorHasAvx2;
}

bool Avx512PathsOn() {
  return widestPaths >= VectorPaths::kAvx512 && kProcessorHasAvx512;
}

void LimitVectorPaths(VectorPaths widest) { widestPaths = widest; }

VectorPaths AvailableVectorPaths() {
  if (kProcessorHasAvx512) return VectorPaths::kAvx512;
  if (kProcessorHasAvx2) return VectorPaths::kAvx2;
  if (kProcessorHasSsse3) return VectorPaths::kSsse3;
  return VectorPaths::kPortable;
}

const char* VectorPathsName(VectorPaths paths) {
  return kNames[static_cast<int>(paths)];
}

bool VectorPathsNamed(const std::string& name, VectorPaths* paths) {
  for (int i = 0; i <= static_cast<int>(VectorPaths::kAvx512); ++i) {
    if (name == kNames[i]) {
      *paths = static_cast<VectorPaths>(i);
      return true;
    }
  }
  return false;
}

std::string VectorPathsChoices() {
  std::string choices;
  for (const char* name : kNames) {
    if (!choices.empty()) choices += ", ";
    choices += name;
  }
  return choices;
}

}  // namespace vormix
