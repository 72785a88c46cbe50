// The choice between the SSSE3 paths of the hot loops (the ASCII-Fancy
// dump and the word packing) and their portable loops.
//
// On x86-64 each SSSE3 path is one function compiled for SSSE3 alone
// (__attribute__((target("ssse3")))); the rest of the program keeps the
// baseline instruction set, so the binary runs on any x86-64 processor.
// Whether the processor has SSSE3 is asked once, at start-up; a processor
// without it, and every other processor, runs the portable loops, which
// give the same bytes.
#ifndef VORMIX_BASE_VECTOR_PATHS_H_
#define VORMIX_BASE_VECTOR_PATHS_H_

// 1 where the SSSE3 paths are compiled: x86-64, unless the build turned
// them off (VORMIX_NO_SSSE3).
#if defined(__x86_64__) && !defined(VORMIX_NO_SSSE3)
#define VORMIX_SSSE3_PATHS 1
#else
#define VORMIX_SSSE3_PATHS 0
#endif

namespace vormix {

// True when the SSSE3 paths run: they are compiled, the processor has
// SSSE3 and they have not been turned off.
bool Ssse3PathsOn();

// Off makes every processor run the portable loops, so that the tests
// check them on the machine that runs the tests; on gives back the
// processor's own choice.
void SetSsse3Paths(bool on);

}  // namespace vormix

#endif  // VORMIX_BASE_VECTOR_PATHS_H_
