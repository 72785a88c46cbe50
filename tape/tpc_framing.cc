#include "tape/tpc_framing.h"

#include "base/string_printf.h"
#include "tape/byte_source.h"

namespace vormix {
namespace {

constexpr size_t kHeaderSize = 2;
constexpr uint32_t kEndOfMediumLength = 0xFFFF;

Entry OfKind(EntryKind kind, uint64_t size, uint32_t word) {
  return EntryOfKind(kind, size, word, kHeaderSize);
}

}  // namespace

static_assert(2 * (kHeaderSize + kSevenTrackCapacity + 1) <=
                  ByteSource::kMaxEnsure,
              "a record and the entry after it fit one window");

size_t TpcFraming::LargestEntry() const {
  // Header, data, pad byte.
  return kHeaderSize + static_cast<size_t>(capacity_) + 1;
}

Entry TpcFraming::Classify(const uint8_t* at, size_t available) const {
  if (available < kHeaderSize) return EndOrHeaderCut(available);
  const uint32_t n = uint32_t{at[0]} | uint32_t{at[1]} << 8;
  if (n == 0) return OfKind(EntryKind::kTapeMark, kHeaderSize, n);
  if (n == kEndOfMediumLength) {
    return OfKind(EntryKind::kEndOfMedium, kHeaderSize, n);
  }
  if (n > static_cast<uint32_t>(capacity_)) {
    return DamagedEntry(ReadResult::kBadFraming, kTooLong, n, kHeaderSize,
                        kHeaderSize);
  }
  if (available < kHeaderSize + n) {  // the length runs past the end
    return ImageEndsInside(n, available, kHeaderSize,
                           static_cast<int32_t>(available - kHeaderSize));
  }
  // The pad byte of odd data; an image that ends without it has ended.
  const size_t padded = kHeaderSize + n + (n & 1);
  Entry entry =
      OfKind(EntryKind::kRecord, available < padded ? available : padded, n);
  entry.length = static_cast<int32_t>(n);
  entry.padded = (n & 1) != 0 && available >= padded;
  return entry;
}

std::string TpcFraming::DescribeDamage(const Entry& entry) const {
  if (!entry.read_on) return WhereTheImageEnds(entry);
  return StringPrintf("a record of %u bytes is longer than %d", entry.word,
                      capacity_);
}

std::unique_ptr<Framing> MakeTpcFraming(bool padded, int32_t capacity) {
  (void)padded;
  return std::make_unique<TpcFraming>(capacity);
}

}  // namespace vormix
