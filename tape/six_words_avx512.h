// SixWordsAvx512: the 45 bytes of six 60-bit words (the bit string of a
// record from an even word) in the 64-bit lanes of one AVX-512 vector, six
// bytes a lane, for the vector paths of the text of a file: lane q holds
// bits 48q to 48q + 47 of the six words as the low 48 bits of its value,
// the first bit highest, so that a multishift takes any field of them.
// Compiled only where the vector paths are (base/vector_paths.h), for
// functions compiled with at least the target set below.
#ifndef VORMIX_TAPE_SIX_WORDS_AVX512_H_
#define VORMIX_TAPE_SIX_WORDS_AVX512_H_

#include "base/vector_paths.h"

#if VORMIX_X86_VECTOR_PATHS
#include <immintrin.h>

#include <cstdint>

// The instruction sets of the AVX-512 paths (Avx512PathsOn).
#define VORMIX_AVX512_TARGET                                 \
  __attribute__((                                            \
      target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,gfni," \
             "popcnt")))

// GCC 12 warns that the unmasked AVX-512 operations' undefined source may
// be, or is, used uninitialized: it is not used. Each file's AVX-512 paths
// stand between these two, which turn the warnings off and back on.
#if defined(__GNUC__) && !defined(__clang__)
#define VORMIX_AVX512_WARNINGS_OFF                                \
  _Pragma("GCC diagnostic push")                                  \
      _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"") \
          _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#define VORMIX_AVX512_WARNINGS_ON _Pragma("GCC diagnostic pop")
#else
#define VORMIX_AVX512_WARNINGS_OFF
#define VORMIX_AVX512_WARNINGS_ON
#endif

VORMIX_AVX512_WARNINGS_OFF

namespace vormix {

// Lanes 6q to 6q + 5 hold bits 48q to 48q + 47 of the 45 bytes at bytes,
// which alone are read; lane 7's bits past the 45 bytes are zero.
VORMIX_AVX512_TARGET inline __m512i SixWordsAvx512(const uint8_t* bytes) {
  // Bytes 0 to 31 in lanes 0 to 31, bytes 29 to 44 in lanes 32 to 47 (byte
  // b from 32 up is lane b + 3), zeros above; each 64-bit lane q then
  // takes bytes 6q to 6q + 5, last first.
  alignas(64) static constexpr uint8_t kSixBytes[64] = {
      5,  4,  3,  2,  1,  0,  63, 63, 11, 10, 9,  8,  7,  6,  63, 63,
      17, 16, 15, 14, 13, 12, 63, 63, 23, 22, 21, 20, 19, 18, 63, 63,
      29, 28, 27, 26, 25, 24, 63, 63, 38, 37, 36, 35, 31, 30, 63, 63,
      44, 43, 42, 41, 40, 39, 63, 63, 63, 63, 63, 47, 46, 45, 63, 63};
  const __m512i in = _mm512_inserti32x4(
      _mm512_zextsi256_si512(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 29)), 2);
  return _mm512_permutexvar_epi8(
      _mm512_load_si512(reinterpret_cast<const void*>(kSixBytes)), in);
}

}  // namespace vormix

VORMIX_AVX512_WARNINGS_ON

#endif  // VORMIX_X86_VECTOR_PATHS
#endif  // VORMIX_TAPE_SIX_WORDS_AVX512_H_
