#include "tape/aws_framing.h"

#include <cstring>

#include "base/string_printf.h"
#include "tape/byte_source.h"
#include "tape/container.h"
#include "tape/decompressor.h"

namespace vormix {
namespace {

constexpr size_t kHeaderSize = 6;
// The chunks of a record that one read sees whole: a writer splits a
// record into chunks of a few kilobytes, if at all. A record in more is
// taken a part at a time (EntryKind::kRecordPart).
constexpr size_t kChunksInHand = 64;

// The 16-bit fields are held in 32 bits, so that sums of lengths do not wrap at 65536.
struct ChunkHeader {
  uint32_t length;
  uint32_t previous;
  uint32_t flags;
};

// The low byte comes first: bytes 34 12 give 1234 hex.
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

// True when the chunk after one of last bytes, whose header is header and
// which lies offset bytes into its record, does not go on with it: the
// damage into *damage.
bool BreaksRecord(const ChunkHeader& header, uint32_t last, size_t offset,
                  Entry* damage) {
  if (header.flags & (kAwsRecordStart | kAwsTapeMark)) {
    *damage = Damaged(AwsFraming::kRecordUnfinished, header.flags, offset);
    return true;
  }
  if (header.previous != last) {
    *damage = Damaged(AwsFraming::kPreviousLength, header.previous, offset);
    damage->trailer = last;
    return true;
  }
  return false;
}

// Damage that no record after is read past.
Entry EndsReading(AwsFraming::Damage damage, uint32_t word, uint64_t size) {
  Entry entry = Damaged(damage, word, size);
  entry.read_on = false;
  return entry;
}

// How a HET record is compressed, by the bits kHetCompression of its
// chunks' flags.
struct HetCompression {
  const char* name;     // as HET names it
  Compression library;  // whose library decodes it
};

const HetCompression& HetCompressionOf(uint32_t bits) {
  static constexpr HetCompression kZlib = {"zlib", Compression::kGzip};
  static constexpr HetCompression kBzip2 = {"bzip2", Compression::kBzip2};
  return bits == kHetZlib ? kZlib : kBzip2;
}

uint32_t Saturated(uint64_t n) {
  return n < UINT32_MAX ? static_cast<uint32_t>(n) : UINT32_MAX;
}

}  // namespace

static_assert(2 * (kSevenTrackCapacity + kChunksInHand * kHeaderSize) <=
                  ByteSource::kMaxEnsure,
              "a record and the entry after it fit one window");

AwsFraming::AwsFraming(int32_t capacity, bool het)
    : capacity_(capacity),
      het_(het),
      joined_(
          new uint8_t[het ? kLongestHetRecord : static_cast<size_t>(capacity)]),
      decoded_(het ? new uint8_t[kLongestHetRecord] : nullptr) {}

size_t AwsFraming::LargestEntry() const { return InRead(); }

size_t AwsFraming::InRead() const {
  // A record of the capacity in up to kChunksInHand chunks: no more is
  // kept in hand ahead of each read than a record in tap takes, give or
  // take.
  return static_cast<size_t>(capacity_) + kChunksInHand * kHeaderSize;
}

Entry AwsFraming::Classify(const uint8_t* at, size_t available) const {
  if (in_record_) {
    return ClassifyRecord(at, available, held_, previous_, compression_);
  }
  if (available < kHeaderSize) return EndOrHeaderCut(available);
  const ChunkHeader header = HeaderAt(at);
  if (know_previous_ && header.previous != previous_) {
    Entry entry = Damaged(kPreviousLength, header.previous, kHeaderSize);
    entry.trailer = previous_;
    return entry;
  }
  const uint64_t chunk = kHeaderSize + uint64_t{header.length};
  // Most records are one plain chunk, which needs none of the walk of a
  // record's chunks.
  if (header.flags == (kAwsRecordStart | kAwsRecordEnd) && chunk <= available &&
      header.length <= static_cast<uint32_t>(capacity_)) {
    return RecordEntry(nullptr, header.length, chunk, header.length);
  }
  if (header.flags & kAwsTapeMark) {
    return TapeMark(header.length, header.flags, available);
  }
  if ((header.flags & kAwsRecordStart) == 0) {
    return Damaged(kNotInRecord, header.flags, InHand(chunk, available));
  }
  const uint32_t compression = header.flags & kHetCompression;
  if (compression != 0 && !het_) {
    // A HET image's record, which this framing does not decompress.
    Entry entry = EndsReading(kCompressed, header.flags, kHeaderSize);
    entry.try_container = "het";
    return entry;
  }
  if (compression == kHetCompression) {
    return Damaged(kNoSuchCompression, header.flags, kHeaderSize);
  }
  return ClassifyRecord(at, available, 0, 0, compression);
}

Entry AwsFraming::ClassifyRecord(const uint8_t* at, size_t available,
                                 uint64_t held, uint32_t last,
                                 uint32_t compression) const {
  // A compressed record's data are held whole, to be decompressed.
  const uint32_t capacity = compression != 0
                                ? static_cast<uint32_t>(kLongestHetRecord)
                                : static_cast<uint32_t>(capacity_);
  // The chunks of a record that goes on from an earlier part are joined
  // already.
  RecordSoFar record = {held, last, compression, in_record_};
  size_t offset = 0;
  if (in_record_ && chunk_left_ > 0) {
    // The rest of the chunk that the part before ran into.
    if (available < chunk_left_) {
      return PastHand(
          0, available, record,
          {at, available, last, chunk_left_ - available, chunk_ends_});
    }
    std::memcpy(joined_.get() + record.total, at, chunk_left_);
    record.total += chunk_left_;
    offset = chunk_left_;
    if (chunk_ends_) return WholeRecord(at, record, offset, capacity);
  }
  for (bool first = !in_record_;; first = false) {
    if (available < offset + kHeaderSize) {
      return RanOut(offset, available, record, nullptr, 0);
    }
    const ChunkHeader header = HeaderAt(at + offset);
    Entry broken;
    if (!first && BreaksRecord(header, record.last, offset, &broken)) {
      return broken;
    }
    // The data of a record longer than the capacity are not looked at,
    // only its length counted to its last chunk.
    const bool kept = record.total + header.length <= capacity;
    const size_t chunkEnd = offset + kHeaderSize + header.length;
    const uint8_t* data = at + offset + kHeaderSize;
    const bool ends = (header.flags & kAwsRecordEnd) != 0;
    if (kept && available < chunkEnd) {
      return PastHand(offset, available, record,
                      {data, static_cast<size_t>(at + available - data),
                       header.length, chunkEnd - available, ends});
    }
    if (kept && (!first || !ends)) {
      std::memcpy(joined_.get() + record.total, data, header.length);
      record.joined = true;
    }
    record.total += header.length;
    record.last = header.length;
    offset = chunkEnd;
    if (ends) break;
  }
  return WholeRecord(at, record, offset, capacity);
}

Entry AwsFraming::WholeRecord(const uint8_t* at, const RecordSoFar& record,
                              size_t offset, uint32_t capacity) const {
  if (record.total > capacity) {
    return Damaged(kTooLong, Saturated(record.total), kHeaderSize);
  }
  const uint8_t* data = record.joined ? joined_.get() : at + kHeaderSize;
  if (record.compression != 0) return Decompressed(data, record, offset);
  return RecordEntry(record.joined ? joined_.get() : nullptr, record.total,
                     offset, record.last);
}

Entry AwsFraming::PastHand(size_t offset, size_t available,
                           const RecordSoFar& record,
                           const ChunkPart& chunk) const {
  // Only a compressed chunk is kept that is longer than a read holds.
  if (offset > 0 || available < InRead()) {
    return RanOut(offset, available, record, chunk.data, chunk.there);
  }
  std::memcpy(joined_.get() + record.total, chunk.data, chunk.there);
  Entry part = Part(available, record.total + chunk.there, chunk.length,
                    record.compression | (chunk.ends ? kAwsRecordEnd : 0));
  part.trailer = static_cast<uint32_t>(chunk.left);
  return part;
}

Entry AwsFraming::RanOut(size_t offset, size_t available,
                         const RecordSoFar& record, const uint8_t* data,
                         size_t there) const {
  if (GoesOn(offset, available)) {
    return Part(offset, record.total, record.last, record.compression);
  }
  // The data there, joined to those before when there are any.
  if (record.joined && there > 0) {
    std::memcpy(joined_.get() + record.total, data, there);
  }
  return CutShort(available, HeldLength(record.total + there), record.joined);
}

Entry AwsFraming::RecordEntry(const uint8_t* joined, uint64_t length,
                              size_t size, uint32_t last) {
  // An empty record reads as a tape mark, as a length of 0 does elsewhere.
  Entry entry =
      OfKind(length == 0 ? EntryKind::kTapeMark : EntryKind::kRecord, size, 0);
  entry.length = static_cast<int32_t>(length);
  entry.joined = joined;
  entry.last_chunk = last;
  return entry;
}

Entry AwsFraming::Decompressed(const uint8_t* data, const RecordSoFar& record,
                               size_t offset) const {
  const uint32_t compression = record.compression;
  const uint32_t last = record.last;
  const uint64_t size = record.total;
  const HetCompression& method = HetCompressionOf(compression);
  const std::unique_ptr<StreamDecoder> decoder =
      MakeBlockDecoder(method.library);
  if (decoder == nullptr) return EndsReading(kNotBuilt, compression, offset);
  const int64_t length = DecodeBlock(*decoder, data, static_cast<size_t>(size),
                                     decoded_.get(), kLongestHetRecord, &why_);
  if (length < 0) return EndsReading(kUndecodable, compression, offset);
  if (length > capacity_) {
    return Damaged(kTooLong, static_cast<uint32_t>(length), kHeaderSize);
  }
  return RecordEntry(decoded_.get(), static_cast<uint64_t>(length), offset,
                     last);
}

int32_t AwsFraming::HeldLength(uint64_t total) const {
  // Past the capacity only the length is counted.
  return total < static_cast<uint64_t>(capacity_) ? static_cast<int32_t>(total)
                                                  : capacity_;
}

size_t AwsFraming::InHand(uint64_t size, size_t available) const {
  // What a read holds beyond the entry does not change its answer.
  const size_t largest = InRead();
  const size_t inRead = available < largest ? available : largest;
  return size < inRead ? static_cast<size_t>(size) : inRead;
}

Entry AwsFraming::TapeMark(uint32_t length, uint32_t flags,
                           size_t available) const {
  const uint64_t chunk = kHeaderSize + uint64_t{length};
  if (chunk <= InHand(chunk, available)) {
    Entry entry = OfKind(EntryKind::kTapeMark, chunk, flags);
    entry.last_chunk = length;
    return entry;
  }
  if (available < InRead()) return CutShort(available, 0, false);
  // The image goes on past a tape mark's chunk longer than any record.
  return Damaged(kTooLong, length, kHeaderSize);
}

bool AwsFraming::GoesOn(size_t offset, size_t available) const {
  // Bytes in hand up to LargestEntry() mean the image goes on; a part
  // takes at least one whole chunk.
  return available >= LargestEntry() && offset > 0;
}

Entry AwsFraming::Part(size_t offset, uint64_t total, uint32_t last,
                       uint32_t compression) {
  Entry part = OfKind(EntryKind::kRecordPart, offset, Saturated(total));
  part.last_chunk = last;
  part.word_class = compression;
  return part;
}

Entry AwsFraming::CutShort(size_t available, int32_t length,
                           bool joined) const {
  Entry entry = ImageEndsInside(0, available, kHeaderSize, length);
  if (joined) entry.joined = joined_.get();
  return entry;
}

std::string AwsFraming::DescribeDamage(const Entry& entry) const {
  // The end of the image inside an entry has no reason of the framing's.
  if (entry.damage == 0) return WhereTheImageEnds(entry);
  switch (static_cast<Damage>(entry.damage)) {
    case kPreviousLength:
      return StringPrintf(
          "a chunk names %u bytes for the chunk before it, which has %u",
          entry.word, entry.trailer);
    case kNotInRecord:
      return StringPrintf("a chunk with flags %02X starts no record",
                          entry.word);
    case kRecordUnfinished:
      return "a record ends without its last chunk";
    case kCompressed:
      return StringPrintf("a chunk with flags %02X holds compressed data",
                          entry.word);
    case kNoSuchCompression:
      return StringPrintf("a chunk with flags %02X names no compression",
                          entry.word);
    case kNotBuilt:
      return StringPrintf(
          "a record is compressed with %s, which this build cannot read",
          HetCompressionOf(entry.word).name);
    case kUndecodable:
      return StringPrintf("a record's %s data cannot be decoded: %s",
                          HetCompressionOf(entry.word).name, why_.c_str());
    case kTooLong:
      break;
  }
  return StringPrintf("a record of %u bytes is longer than %d", entry.word,
                      capacity_);
}

void AwsFraming::Took(const Entry* entry) {
  know_previous_ = entry != nullptr;
  in_record_ = entry != nullptr && entry->kind == EntryKind::kRecordPart;
  if (entry != nullptr) previous_ = entry->last_chunk;
  // What a record's parts keep is looked at only inside the record.
  if (!in_record_) return;
  held_ = entry->word;
  compression_ = entry->word_class & kHetCompression;
  chunk_left_ = entry->trailer;
  chunk_ends_ = (entry->word_class & kAwsRecordEnd) != 0;
}

std::unique_ptr<Framing> MakeAwsFraming(bool padded, int32_t capacity) {
  (void)padded;
  return std::make_unique<AwsFraming>(capacity);
}

std::unique_ptr<Framing> MakeHetFraming(bool padded, int32_t capacity) {
  (void)padded;
  return std::make_unique<AwsFraming>(capacity, true);
}

}  // namespace vormix
