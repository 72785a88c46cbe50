#include "tape/tap_framing.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/string_printf.h"
#include "tape/byte_source.h"

namespace vormix {
namespace {

constexpr size_t kWordSize = 4;
// This word and the erase gap's share class 15, which has no other meaning here, so both are
// compared whole and not by class.
constexpr uint32_t kEndOfMediumWord = 0xFFFFFFFFu;
constexpr uint32_t kEraseGapWord = 0xFFFFFFFEu;
constexpr uint32_t kLengthMask = 0x0FFFFFFFu;
constexpr uint32_t kBadClass = 8;
constexpr uint32_t kPrivateMarkerClass = 7;
constexpr uint32_t kPrivateRecordClassE = 0xE;

// The most pad bytes that may stand between a record's data and its
// trailer.
constexpr uint32_t kMostPadBytes = 3;

// Built from single bytes, so the address needs no alignment and the host's byte order does not
// matter. Each byte is widened first, since shifting an int by 24 could run into its sign bit.
uint32_t LittleEndian32(const uint8_t* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
         uint32_t{b[3]} << 24;
}

uint32_t BigEndian32(const uint8_t* b) {
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 |
         uint32_t{b[3]};
}

// The top four bits are the class and the other 28 the length: 0x80000050 is class 8 with length
// 80.
uint32_t ClassOf(uint32_t word) { return word >> 28; }

// The first offset p from from where bytes p and p + 1 are both zero, or
// available when there is none: 16 offsets at a time with SSE2, which every
// x86-64 processor has; elsewhere, from each zero byte that memchr finds.
size_t ZeroPairAt(const uint8_t* at, size_t from, size_t available) {
  // from must not exceed available, or the unsigned differences below would wrap round.
  size_t p = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // The second load starts one byte later and reaches byte p + 16, hence 17 bytes.
  while (available - p >= 17) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + p));
    const __m128i next =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + p + 1));
    // Bit k is set when bytes p + k and p + k + 1 are both zero, so the lowest set bit is the
    // first pair. A pair across the end of the block is seen too, through the second load.
    const int pairs = _mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(next, zero)));
    if (pairs != 0) return p + static_cast<size_t>(__builtin_ctz(pairs));
    p += 16;
  }
#endif
  while (p + 1 < available) {
    // The last byte is left out of the search, as it has no byte after it to pair with.
    const void* zero = std::memchr(at + p, 0, available - 1 - p);
    if (zero == nullptr) break;
    p = static_cast<size_t>(static_cast<const uint8_t*>(zero) - at);
    if (at[p + 1] == 0) return p;
    ++p;
  }
  return available;
}

// The first offset from from that holds a byte other than zero, or
// available: a block at a time, through memcmp, while there are that many.
size_t ZeroRunEnd(const uint8_t* at, size_t from, size_t available) {
  static constexpr uint8_t kZeros[256] = {};
  size_t i = from;
  // The block that holds the first nonzero byte ends this loop, and the byte loop then finds it
  // within 256 steps.
  while (available - i >= sizeof kZeros &&
         std::memcmp(at + i, kZeros, sizeof kZeros) == 0) {
    i += sizeof kZeros;
  }
  while (i < available && at[i] == 0) ++i;
  return i;
}

bool IsPrivateRecordClass(uint32_t wordClass) {
  return (wordClass >= 1 && wordClass <= 6) ||
         wordClass == kPrivateRecordClassE;
}

// A record's entry sets its data offset itself.
Entry OfKind(EntryKind kind, uint64_t size, uint32_t word) {
  return EntryOfKind(kind, size, word, 0);
}

Entry Damaged(ReadResult result, TapFraming::Damage damage, uint32_t word,
              uint64_t size) {
  return DamagedEntry(result, damage, word, size, kWordSize);
}

}  // namespace

static_assert(kSevenTrackCapacity < 0x10000,
              "a length has its two top bytes zero (OffsetsWithoutRecord)");
static_assert(2 * (2 * kWordSize + kSevenTrackCapacity + kMostPadBytes) <=
                  ByteSource::kMaxEnsure,
              "a record and the entry after it fit one window");

// Private records may be longer than this; their entries are made from the header word alone.
size_t TapFraming::LargestEntry() const {
  // Header, data, pad bytes, trailer.
  return kWordSize + capacity_ + kMostPadBytes + kWordSize;
}

Entry TapFraming::Classify(const uint8_t* at, size_t available) const {
  if (available < kWordSize) return EndOrHeaderCut(available);
  const uint32_t word = Word32(at);
  if (word > capacity_ && padded_) {
    const uint32_t wordClass = ClassOf(word);
    const uint32_t n = word & kLengthMask;
    if (wordClass == 0 || (wordClass == kBadClass && n != 0)) {
      return ClassifyRecord(at, available, word, n, wordClass == kBadClass);
    }
    return ClassifyClassWord(word);
  }
  return ClassifyRecord(at, available, word, word, false);
}

Entry TapFraming::ClassifyClassWord(uint32_t word) const {
  const uint32_t wordClass = ClassOf(word);
  if (word == kEndOfMediumWord) {
    return OfKind(EntryKind::kEndOfMedium, kWordSize, word);
  }
  if (word == kEraseGapWord)
    return OfKind(EntryKind::kEraseGap, kWordSize, word);
  if (wordClass == kPrivateMarkerClass) {
    return OfKind(EntryKind::kPrivateMarker, kWordSize, word);
  }
  if (IsPrivateRecordClass(wordClass)) {
    const uint32_t n = word & kLengthMask;
    // Header, data, the pad byte of an odd length, and a trailer that is
    // not looked at.
    Entry entry = OfKind(EntryKind::kPrivateRecord,
                         2 * kWordSize + uint64_t{n} + (n & 1), word);
    entry.length = static_cast<int32_t>(n);
    entry.word_class = wordClass;
    return entry;
  }
  return Damaged(ReadResult::kBadFraming, kNoSuchClass, word, kWordSize);
}

Entry TapFraming::ClassifyRecord(const uint8_t* at, size_t available,
                                 uint32_t word, uint32_t n, bool bad) const {
  if (n > capacity_) {
    const bool marker = !padded_ && IsMarkerOrClassWord(word);
    Entry entry = Damaged(ReadResult::kBadFraming,
                          marker ? kMarkerWord : kTooLong, word, kWordSize);
    if (marker) entry.try_option = "-p";
    return entry;
  }
  if (n == 0) return OfKind(EntryKind::kTapeMark, kWordSize, word);
  const size_t whole = 2 * kWordSize + n;
  if (available < whole) {
    const size_t held = available > kWordSize ? available - kWordSize : 0;
    return ImageEndsInside(word, available, kWordSize,
                           static_cast<int32_t>(held < n ? held : n));
  }
  const uint32_t trailer = Word32(at + kWordSize + n);
  const uint32_t padBytes =
      trailer == word ? 0 : PadBytesBeforeTrailer(at, available, word, n);
  if (trailer == word || (padBytes != 0 && padded_)) {
    Entry entry = OfKind(EntryKind::kRecord, whole + padBytes, word);
    entry.padded = padBytes != 0 && (n & 1);
    entry.data_offset = kWordSize;
    entry.length = static_cast<int32_t>(n);
    entry.bad = bad;
    return entry;
  }
  Entry entry = Damaged(ReadResult::kTrailerMismatch, kMismatch, word, whole);
  entry.length = static_cast<int32_t>(n);
  entry.trailer = trailer;
  if (padBytes != 0) entry.try_option = "-p";
  return entry;
}

uint32_t TapFraming::PadBytesBeforeTrailer(const uint8_t* at, size_t available,
                                           uint32_t word, uint32_t n) const {
  // The smallest pad that fits wins, and each try first checks that the whole trailer is within
  // the available bytes.
  for (uint32_t pad = 1; pad <= kMostPadBytes; ++pad) {
    const size_t whole = 2 * kWordSize + n + pad;
    if (available >= whole && Word32(at + kWordSize + n + pad) == word) {
      return pad;
    }
  }
  return 0;
}

uint32_t TapFraming::Word32(const uint8_t* at) const {
  return big_endian_ ? BigEndian32(at) : LittleEndian32(at);
}

// Returns the first offset that may start a record, or the number of offsets with a whole word
// when none does; fewer than four bytes give 0.
size_t TapFraming::OffsetsWithoutRecord(const uint8_t* at,
                                        size_t available) const {
  if (available < kWordSize) return 0;
  const size_t last = available - kWordSize;  // the last whole word's
  // Where the two top bytes of a word stand, which a length of at most the
  // capacity has zero.
  const size_t topBytes = big_endian_ ? 0 : 2;
  size_t q = 0;
  // Each pass moves q forward. In a run of zeros from offset 0 to a nonzero byte at 10, q goes to
  // 7, the first word that takes in that byte. With padded_ set q moves by one, because class
  // words have nonzero top bytes and would be jumped over.
  while (q <= last) {
    const uint32_t word = Word32(at + q);
    if (MayStartRecord(word)) return q;
    if (padded_) {
      ++q;
    } else if (word == 0) {
      // Inside zeros no word is a length above 0; the first that may be
      // starts at most 3 bytes before the next byte that is not zero.
      q = ZeroRunEnd(at, q + kWordSize, available) - (kWordSize - 1);
    } else {
      // The next length needs two zero top bytes, so the search looks for those. In little-endian
      // order a pair at 7 makes q 5, the word in bytes 5 to 8.
      const size_t pair = ZeroPairAt(at, q + 1 + topBytes, available);
      if (pair == available) break;
      q = pair - topBytes;
    }
  }
  return last + 1;
}

bool TapFraming::MayStartRecord(uint32_t word) const {
  // For 0 the subtraction wraps to the largest value, so one comparison rules out both 0 and
  // lengths above the capacity.
  if (word - 1 < capacity_) return true;  // 1 to the capacity
  if (!padded_) return false;
  return word == kEndOfMediumWord ||
         (ClassOf(word) == kBadClass && (word & kLengthMask) - 1 < capacity_);
}

// Tells, when padded_ is off, whether an overlong header would have a meaning with it on. A
// bad-data word counts only if its length is within the capacity.
bool TapFraming::IsMarkerOrClassWord(uint32_t word) const {
  const uint32_t wordClass = ClassOf(word);
  const uint32_t n = word & kLengthMask;
  return word == kEndOfMediumWord || word == kEraseGapWord ||
         wordClass == kPrivateMarkerClass || IsPrivateRecordClass(wordClass) ||
         (wordClass == kBadClass && n != 0 && n <= capacity_);
}

std::string TapFraming::DescribeDamage(const Entry& entry) const {
  const uint32_t word = entry.word;
  if (!entry.read_on) return WhereTheImageEnds(entry);
  switch (static_cast<Damage>(entry.damage)) {
    case kMismatch:
      return "the trailer differs from the header";
    case kTooLong:
      return StringPrintf("a record of %u bytes is longer than %u",
                          padded_ ? word & kLengthMask : word, capacity_);
    case kMarkerWord:
      return StringPrintf(
          "the header %08X %s", word,
          word == kEndOfMediumWord               ? "is an end-of-medium marker"
          : word == kEraseGapWord                ? "is an erase-gap marker"
          : ClassOf(word) == kPrivateMarkerClass ? "is a private marker"
          : ClassOf(word) == kBadClass           ? "marks a bad-data record"
                                                 : "marks a private record");
    case kNoSuchClass:
      break;
  }
  return StringPrintf("the header %08X is no record, tape mark or marker",
                      word);
}

std::unique_ptr<Framing> MakeTapFraming(bool padded, int32_t capacity) {
  return std::make_unique<TapFraming>(padded, false, capacity);
}

std::unique_ptr<Framing> MakeTapBigEndianFraming(bool padded,
                                                 int32_t capacity) {
  return std::make_unique<TapFraming>(padded, true, capacity);
}

}  // namespace vormix
