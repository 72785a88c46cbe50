// The choice between the vector paths of the hot loops and their portable
// loops: SSSE3 for the ASCII-Fancy text and the word images, AVX2 for the
// six-bit text, the ASCII-Fancy text of a file (8/12) and the p7b framing,
// AVX-512 for the six-bit text and the ASCII-Fancy text where the processor
// has it.
//
// The vector paths are x86-64's, built when the build's VORMIX_VECTOR_PATHS
// switch is on (its default on x86-64 alone): each is one function compiled
// for its instruction set alone (__attribute__((target("ssse3"))),
// target("avx2") and so on); the rest of the program keeps the baseline
// instruction set, so the binary runs on any x86-64 processor. Which sets
// the processor has is asked once, at start-up; a processor without one,
// a build without them and every other processor run the portable loops,
// which give the same bytes.
#ifndef VORMIX_BASE_VECTOR_PATHS_H_
#define VORMIX_BASE_VECTOR_PATHS_H_

#include <string>

// 1 where the x86-64 vector paths are compiled: the build defines it so
// when VORMIX_VECTOR_PATHS is on, for x86-64 alone.
#ifndef VORMIX_X86_VECTOR_PATHS
#define VORMIX_X86_VECTOR_PATHS 0
#endif

namespace vormix {

// True when the SSSE3 paths run: they are compiled, the processor has
// SSSE3 and they have not been turned off.
bool Ssse3PathsOn();

// True when the AVX2 paths run, on the same terms: the processor has AVX2,
// and BMI1, BMI2 and POPCNT, which every processor with AVX2 has and the
// AVX2 paths may use.
bool Avx2PathsOn();

// True when the AVX-512 paths run, on the same terms: the processor has
// AVX-512 F, BW, VBMI and VBMI2, and GFNI (and so POPCNT).
bool Avx512PathsOn();

// The instruction sets of the vector paths, narrowest first; each takes
// the narrower ones' paths too.
enum class VectorPaths { kPortable, kSsse3, kAvx2, kAvx512 };

// Runs no path wider than widest, so that the tests, and a run asked to
// (VORMIX_VECTOR_PATH), check each path, and the portable loops
// (kPortable), on a machine that has wider ones; kAvx512 gives back the
// processor's own choice. Set before the loops run: a text decoder takes
// its path when it is made.
void LimitVectorPaths(VectorPaths widest);

// The widest paths that this build and this processor have, whatever the
// limit.
VectorPaths AvailableVectorPaths();

// The name of paths: "portable", "ssse3", "avx2" or "avx512".
const char* VectorPathsName(VectorPaths paths);

// The paths that name names, as VectorPathsName gives it; false, leaving
// *paths, when it names none.
bool VectorPathsNamed(const std::string& name, VectorPaths* paths);

// The names of every VectorPaths, narrowest first, as "portable, ssse3,
// avx2, avx512".
std::string VectorPathsChoices();

}  // namespace vormix

#endif  // VORMIX_BASE_VECTOR_PATHS_H_
