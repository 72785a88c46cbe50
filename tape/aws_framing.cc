#include "tape/aws_framing.h"

#include <cstdio>
#include <cstring>

#include "tape/byte_source.h"
#include "tape/container.h"

namespace vormix {
namespace {

constexpr size_t kHeaderSize = 6;
// The most chunks of one record that are followed: a writer splits a
// record into chunks of a few kilobytes, if at all.
constexpr size_t kMostChunks = 64;

struct ChunkHeader {
  uint32_t length;
  uint32_t previous;
  uint32_t flags;
};

uint32_t Field(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8;
}

ChunkHeader HeaderAt(const uint8_t* at) {
  return {Field(at), Field(at + 2), Field(at + 4)};
}

Entry OfKind(EntryKind kind, uint64_t size, uint32_t word) {
  return EntryOfKind(kind, size, word, kHeaderSize);
}

Entry Damaged(AwsFraming::Damage damage, uint32_t word, uint64_t size) {
  return DamagedEntry(ReadResult::kBadFraming, damage, word, size, kHeaderSize);
}

// The end of the image inside a record, of which length data bytes are
// there.
Entry CutShort(size_t available, int32_t length) {
  return ImageEndsInside(0, available, kHeaderSize, length);
}

}  // namespace

static_assert(2 * (kSevenTrackCapacity + kMostChunks * kHeaderSize) <=
                  ByteSource::kMaxEnsure,
              "a record and the entry after it fit one window");

AwsFraming::AwsFraming(int32_t capacity)
    : capacity_(capacity),
      joined_(new uint8_t[static_cast<size_t>(capacity)]) {}

size_t AwsFraming::LargestEntry() const {
  // A record of the capacity in up to kMostChunks chunks: no more is kept
  // in hand ahead of each read than a record in tap takes, give or take.
  return static_cast<size_t>(capacity_) + kMostChunks * kHeaderSize;
}

Entry AwsFraming::Classify(const uint8_t* at, size_t available) const {
  if (available < kHeaderSize) return OfKind(EntryKind::kEnd, available, 0);
  const ChunkHeader header = HeaderAt(at);
  if (know_previous_ && header.previous != previous_) {
    Entry entry = Damaged(kPreviousLength, header.previous, kHeaderSize);
    entry.trailer = previous_;
    return entry;
  }
  const uint64_t chunk = kHeaderSize + uint64_t{header.length};
  if (header.flags & kAwsTapeMark) {
    if (available < chunk) return CutShort(available, 0);
    Entry entry = OfKind(EntryKind::kTapeMark, chunk, header.flags);
    entry.last_chunk = header.length;
    return entry;
  }
  if ((header.flags & kAwsRecordStart) == 0) {
    return Damaged(kNotInRecord, header.flags,
                   available < chunk ? available : chunk);
  }
  return ClassifyRecord(at, available);
}

Entry AwsFraming::ClassifyRecord(const uint8_t* at, size_t available) const {
  const uint32_t capacity = static_cast<uint32_t>(capacity_);
  size_t offset = 0;
  uint32_t total = 0;
  uint32_t last = 0;
  bool joined = false;
  for (int chunks = 0;; ++chunks) {
    if (available < offset + kHeaderSize) {
      return RanOut(available, total, static_cast<int32_t>(total));
    }
    const ChunkHeader header = HeaderAt(at + offset);
    if (chunks > 0) {
      if (header.flags & (kAwsRecordStart | kAwsTapeMark)) {
        return Damaged(kRecordUnfinished, header.flags, offset);
      }
      if (header.previous != last) {
        Entry entry = Damaged(kPreviousLength, header.previous, offset);
        entry.trailer = last;
        return entry;
      }
    }
    if (total + header.length > capacity) {
      return Damaged(kTooLong, total + header.length, kHeaderSize);
    }
    const uint8_t* data = at + offset + kHeaderSize;
    if (available < offset + kHeaderSize + header.length) {
      return RanOut(available, total,
                    static_cast<int32_t>(total + (at + available - data)));
    }
    const bool ends = (header.flags & kAwsRecordEnd) != 0;
    if (chunks > 0 || !ends) {
      std::memcpy(joined_.get() + total, data, header.length);
      joined = true;
    }
    total += header.length;
    last = header.length;
    offset += kHeaderSize + header.length;
    if (ends) break;
  }
  // An empty record reads as a tape mark, as a length of 0 does elsewhere.
  Entry entry =
      OfKind(total == 0 ? EntryKind::kTapeMark : EntryKind::kRecord, offset, 0);
  entry.length = static_cast<int32_t>(total);
  entry.joined = joined ? joined_.get() : nullptr;
  entry.last_chunk = last;
  return entry;
}

Entry AwsFraming::RanOut(size_t available, uint32_t total, int32_t held) const {
  // Bytes in hand up to LargestEntry() mean the image goes on.
  if (available >= LargestEntry()) {
    return Damaged(kTooLong, total, kHeaderSize);
  }
  return CutShort(available, held);
}

void AwsFraming::DescribeDamage(const Entry& entry, char* text,
                                size_t size) const {
  if (!entry.read_on) {
    std::snprintf(text, size, "the image ends inside a record");
    return;
  }
  switch (static_cast<Damage>(entry.damage)) {
    case kPreviousLength:
      std::snprintf(text, size,
                    "a chunk names %u bytes for the chunk before it, which "
                    "has %u",
                    entry.word, entry.trailer);
      break;
    case kNotInRecord:
      std::snprintf(text, size, "a chunk with flags %02X starts no record",
                    entry.word);
      break;
    case kRecordUnfinished:
      std::snprintf(text, size, "a record ends without its last chunk");
      break;
    case kTooLong:
      if (entry.word > static_cast<uint32_t>(capacity_)) {
        std::snprintf(text, size,
                      "a record of %u bytes or more is longer than %d",
                      entry.word, capacity_);
      } else {
        std::snprintf(text, size, "a record in more chunks than are followed");
      }
      break;
  }
}

void AwsFraming::Took(const Entry* entry) {
  know_previous_ = entry != nullptr;
  if (entry != nullptr) previous_ = entry->last_chunk;
}

std::unique_ptr<Framing> MakeAwsFraming(bool padded, int32_t capacity) {
  (void)padded;
  return std::make_unique<AwsFraming>(capacity);
}

}  // namespace vormix
