// The vector paths of the p7b framing (tape/p7b_framing.h), in a file of
// their own (p7b_framing_avx2.cc), compiled for AVX2 alone and built only
// where the vector paths are (base/vector_paths.h); each gives what the
// portable loop gives.
#ifndef VORMIX_TAPE_P7B_FRAMING_PATHS_H_
#define VORMIX_TAPE_P7B_FRAMING_PATHS_H_

#include <cstddef>
#include <cstdint>

#include "base/vector_paths.h"

#if VORMIX_X86_VECTOR_PATHS
namespace vormix {

// The search for the first byte from from to end of at with bit 7 set (a
// record's first frame), 64 bytes at a time, for as long as 64 bytes lie
// before end: returns the first such byte found, or where it stopped
// looking, from which the portable search goes on.
size_t NextStartAvx2(const uint8_t* at, size_t from, size_t end);

// How many of the first n - n % 32 frames at frames have an odd number of
// ones in their seven low bits.
size_t OddFramesAvx2(const uint8_t* frames, size_t n);

}  // namespace vormix
#endif  // VORMIX_X86_VECTOR_PATHS

#endif  // VORMIX_TAPE_P7B_FRAMING_PATHS_H_
