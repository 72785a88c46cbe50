#include "tape/p7b_framing.h"

#include <cstring>

#include "base/string_printf.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tape/byte_source.h"
#include "tape/container.h"
#include "tape/p7b_framing_paths.h"
#include "tape/six_bit.h"

namespace vormix {
namespace {

constexpr uint64_t kStartBits = 0x8080808080808080u;
constexpr uint64_t kLowBits = 0x0101010101010101u;
constexpr uint64_t kSevenBits = 0x7F7F7F7F7F7F7F7Fu;

uint64_t Load64(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The offset of the first byte from from to end with bit 7 set, or end.
// Sixteen bytes at a time where SSE2 is there (every x86-64 processor),
// eight otherwise.
size_t NextStartPortable(const uint8_t* at, size_t from, size_t end) {
  size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= end; i += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    const int starts = _mm_movemask_epi8(bytes);
    if (starts != 0) return i + static_cast<size_t>(__builtin_ctz(starts));
  }
#endif
  if (kLittleEndianHost) {
    for (; i + 8 <= end; i += 8) {
      const uint64_t starts = Load64(at + i) & kStartBits;
      if (starts != 0)
        return i + static_cast<size_t>(__builtin_ctzll(starts)) / 8;
    }
  }
  for (; i < end; ++i) {
    if (at[i] & kP7bRecordStart) return i;
  }
  return end;
}

// One bit per byte of word, set where the byte's seven low bits hold an
// odd number of ones.
uint64_t OddParityBits(uint64_t word) {
  uint64_t x = word & kSevenBits;
  x ^= x >> 4;
  x ^= x >> 2;
  x ^= x >> 1;
  return x & kLowBits;
}

// The number of frames among the n at frames whose seven low bits hold an
// odd number of ones.
size_t OddFramesPortable(const uint8_t* frames, size_t n) {
  // Each byte lane of a sum counts the odd frames at its place, up to 31
  // of them, so that the eight lanes' total fits the top lane, where one
  // multiplication adds them (the x86-64 baseline has no population count
  // instruction).
  size_t odd = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // The same sixteen bytes at a time, the lanes added by _mm_sad_epu8.
  const __m128i seven = _mm_set1_epi8(0x7F);
  const __m128i low = _mm_set1_epi8(1);
  while (i + 16 <= n) {
    __m128i lanes = _mm_setzero_si128();
    for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
      __m128i x = _mm_and_si128(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(frames + i)), seven);
      // The shifts bring bits across bytes only into the bits above the
      // ones kept.
      x = _mm_xor_si128(x, _mm_srli_epi64(x, 4));
      x = _mm_xor_si128(x, _mm_srli_epi64(x, 2));
      x = _mm_xor_si128(x, _mm_srli_epi64(x, 1));
      lanes = _mm_add_epi8(lanes, _mm_and_si128(x, low));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    odd += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  while (i + 8 <= n) {
    uint64_t lanes = 0;
    for (int k = 0; k < 31 && i + 8 <= n; ++k, i += 8) {
      lanes += OddParityBits(Load64(frames + i));
    }
    odd += static_cast<size_t>((lanes * kLowBits) >> 56);
  }
  for (; i < n; ++i) {
    odd += static_cast<size_t>(__builtin_parity(frames[i] & 0x7Fu));
  }
  return odd;
}

// The offset of the first byte from from to end with bit 7 set, or end:
// 128 and 64 bytes at a time where the AVX2 paths run.
size_t NextStart(const uint8_t* at, size_t from, size_t end) {
#if VORMIX_X86_VECTOR_PATHS
  if (Avx2PathsOn()) from = NextStartAvx2(at, from, end);
#endif
  return NextStartPortable(at, from, end);
}

Entry Damaged(P7bFraming::Damage damage, uint64_t size) {
  return DamagedEntry(ReadResult::kBadFraming, damage, 0, size, 0);
}

}  // namespace

static_assert(2 * (kSevenTrackCapacity + 1) <= ByteSource::kMaxEnsure,
              "a record and the entry after it fit one window");

std::unique_ptr<Framing> MakeP7bFraming(bool padded, int32_t capacity) {
  (void)padded;
  return std::make_unique<P7bFraming>(capacity);
}

int32_t CountParityErrors(const uint8_t* frames, size_t n) {
  size_t odd = 0;
  size_t counted = 0;
#if VORMIX_X86_VECTOR_PATHS
  if (Avx2PathsOn()) {
    odd = OddFramesAvx2(frames, n);
    counted = n - n % 32;
  }
#endif
  odd += OddFramesPortable(frames + counted, n - counted);
  return static_cast<int32_t>(n - odd);
}

size_t P7bFraming::LargestEntry() const {
  // The frames and the next record's first, which ends them.
  return static_cast<size_t>(capacity_) + 1;
}

Entry P7bFraming::Classify(const uint8_t* at, size_t available) const {
  if (available == 0) {
    Entry end;
    end.kind = EntryKind::kEnd;
    return end;
  }
  const size_t limit = available < LargestEntry() ? available : LargestEntry();
  if ((at[0] & kP7bRecordStart) == 0) {
    return Damaged(kFrameOutsideRecord, NextStart(at, 1, limit));
  }
  const size_t n = NextStart(at, 1, limit);
  if (n > static_cast<size_t>(capacity_)) {
    Entry entry = Damaged(kTooLong, n);
    entry.word = static_cast<uint32_t>(n);
    return entry;
  }
  Entry entry;
  entry.size = n;
  entry.word = at[0];
  if (n == 1 && (at[0] & 077) == kSevenTrackTapeMark) {
    entry.kind = EntryKind::kTapeMark;
    return entry;
  }
  entry.kind = EntryKind::kRecord;
  entry.length = static_cast<int32_t>(n);
  return entry;
}

std::string P7bFraming::DescribeDamage(const Entry& entry) const {
  if (entry.damage != kTooLong) return "frames before the first record's start";
  return StringPrintf("a record of more than %d frames", capacity_);
}

}  // namespace vormix
