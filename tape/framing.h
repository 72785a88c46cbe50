// Framing: how one kind of tape-image container lays its entries out.
//
// A framing is one classifier, Classify, that says what entry starts at a
// given byte: a record, a tape mark, a marker, a private record, the end
// of the image, or damage, and how many bytes the entry takes. The record
// reader (TapeImage) calls it at the next unread byte to read forwards,
// and at every byte of damaged ground to look for a good record to read on
// from, so that a header is decoded in one place only. The reader chooses
// the framing once, before the first read, and does everything else: it
// moves through the bytes, counts records, reports what it met and words
// its failures with the framing's DescribeDamage.
//
// To add a container: a class in a file of its own that implements the
// three operations below (see TapFraming for an example), with the factory
// that its row of kContainers (tape/container.h) names. Classify must
// - look at no byte past at + available, and read nothing itself;
// - give EntryKind::kEnd when no byte is left, and EndOrHeaderCut when
//   fewer are left than a header holds;
// - give a record only when all of it (data, pad, trailer) lies within
//   available, and ImageEndsInside when the image ends inside it;
// - give the same answer for the same bytes, wherever it is called from,
//   after the same Took.
// available is at least LargestEntry() unless the image ends sooner, so a
// record shorter than that is always seen whole; or fewer, when the
// reader tries the bytes that have come so far from a slow source: it
// takes that answer only when it is an entry (no damage, no end) that ends
// before at + available, which must then be the answer that more bytes
// would give too, and classifies again on more otherwise. A record's data lie
// in one run inside its entry, or, in a container that splits records into
// chunks, where the framing has joined them (Entry::joined).
#ifndef VORMIX_TAPE_FRAMING_H_
#define VORMIX_TAPE_FRAMING_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace vormix {

// The largest record, in bytes.
constexpr int32_t kRecordCapacity = 4096;
// The largest record of 7-track frames, one a byte, read with -7.
constexpr int32_t kSevenTrackCapacity = 8192;

// Results of TapeImage::ReadRecord.
enum class ReadResult : int {
  kRecordRead = 0,       // a record, or a tape mark (length 0)
  kEndOfImage = -1,      // no header, or a header cut short
  kNoData = 2,           // a header of n > 0, then no data byte
  kNoTrailer = 3,        // data, all or part, then a missing or short trailer
  kTrailerMismatch = 4,  // the trailer differs from the header
  kBadFraming = 5,       // a header or chunk that no record can have: a
                         // length above the capacity, a word or flags the
                         // container does not take
};

enum class EntryKind : uint8_t {
  kEnd,            // too few bytes left for a header: the end of the image
  kRecord,         // a record of length data bytes (at least 1)
  kTapeMark,       // a tape mark
  kEraseGap,       // an erase-gap marker, passed over
  kPrivateMarker,  // a marker of the tape's writer, passed over
  kPrivateRecord,  // a record of the tape's writer, passed over unread
  kEndOfMedium,    // the end of the recorded medium: nothing after it is read
  kDamage,         // an entry that cannot be read
  // The first part of a record that runs past the bytes in hand, in a
  // container that splits records into chunks: the reader takes it and
  // classifies on, and the framing goes on with the record (Took).
  kRecordPart,
};

struct Entry {
  EntryKind kind = EntryKind::kEnd;
  // The bytes the entry takes, from its first: for kDamage, those that a
  // read passes over when it does not search past the damage (where the
  // image ends inside it, every byte left). A private record may take more than
  // available; the reader passes over it.
  uint64_t size = 0;
  // kRecord and kDamage: where the data start, from the entry's first byte,
  // and how many data bytes there are (for damage, as many as the image
  // holds, up to the header's length).
  uint32_t data_offset = 0;
  int32_t length = 0;
  uint32_t word = 0;  // the header as the container holds it
  // kDamage: a trailer or length found. kRecordPart of aws and het whose
  // last chunk, longer than a read holds, runs on past it: how many of that
  // chunk's bytes the next part begins with (a field that parts have
  // free, so that no entry grows for them).
  uint32_t trailer = 0;
  // kPrivateRecord: its class; kRecordPart of aws and het: the record's
  // compression bits, and the flag that ends the record when its last
  // chunk, which runs on past the part, ends it (trailer).
  uint32_t word_class = 0;
  bool bad = false;     // kRecord: the drive marked it bad
  bool padded = false;  // kRecord: odd-length data with pad bytes after
  // kRecord: the data, where the framing joined them from the chunks of a
  // container that splits records (valid until its next Classify); null
  // when they lie at data_offset.
  const uint8_t* joined = nullptr;
  // AWS: the length of the entry's last chunk, which the next chunk names.
  uint32_t last_chunk = 0;
  // kDamage: the read's result.
  ReadResult result = ReadResult::kRecordRead;
  // kDamage: true when the damage lies in the entry's own bytes, so that a
  // good record may follow it and the reader may read on after it (-r);
  // false when the image ends inside the entry, or the entry ends reading
  // (a record that this build cannot decode), and nothing after it is read.
  bool read_on = false;
  // kDamage: why, as one of the framing's own reasons (its Damage), which
  // only its DescribeDamage reads; 0 where the image ends inside the entry.
  uint8_t damage = 0;
  // kDamage: the option under which the entry reads, for the stop line's
  // hint ("; try -p"), or null; and the container that reads it ("; try
  // -f het"), or null.
  const char* try_option = nullptr;
  const char* try_container = nullptr;
};

// An entry of kind that takes size bytes, whose header is word and whose
// data, if any, start dataOffset bytes in.
inline Entry EntryOfKind(EntryKind kind, uint64_t size, uint32_t word,
                         uint32_t dataOffset) {
  Entry entry;
  entry.kind = kind;
  entry.size = size;
  entry.word = word;
  entry.data_offset = dataOffset;
  return entry;
}

// An entry damaged in its own bytes, which the reader may read on after:
// the read's result and why, one of the framing's reasons.
inline Entry DamagedEntry(ReadResult result, uint8_t damage, uint32_t word,
                          uint64_t size, uint32_t dataOffset) {
  Entry entry = EntryOfKind(EntryKind::kDamage, size, word, dataOffset);
  entry.result = result;
  entry.read_on = true;
  entry.damage = damage;
  return entry;
}

// The end of the image inside an entry whose header is word, of which
// size bytes are there, length of them data: kNoData when none is.
inline Entry ImageEndsInside(uint32_t word, uint64_t size, uint32_t dataOffset,
                             int32_t length) {
  Entry entry = EntryOfKind(EntryKind::kDamage, size, word, dataOffset);
  entry.result = length == 0 ? ReadResult::kNoData : ReadResult::kNoTrailer;
  entry.length = length;
  return entry;
}

// The end of the image after the last entry, with available bytes left,
// fewer than a header holds: none ends the image; 1 or more make no
// header, damage whose result is kEndOfImage.
inline Entry EndOrHeaderCut(size_t available) {
  if (available == 0) return EntryOfKind(EntryKind::kEnd, 0, 0, 0);
  Entry entry = EntryOfKind(EntryKind::kDamage, available, 0, 0);
  entry.result = ReadResult::kEndOfImage;
  return entry;
}

// Where the image ends inside an entry that it cuts short (read_on
// false), in every container's words.
inline const char* WhereTheImageEnds(const Entry& entry) {
  return entry.result == ReadResult::kEndOfImage
             ? "the image ends inside a header"
             : "the image ends inside a record";
}

class Framing {
 public:
  virtual ~Framing() = default;
  // The longest entry that a record can take: Classify sees at least that
  // many bytes unless the image ends sooner. At most half of
  // ByteSource::kMaxEnsure: the search past damage looks at a record and
  // the entry after it at once.
  virtual size_t LargestEntry() const = 0;
  // What entry starts at at, of which available bytes are in hand.
  virtual Entry Classify(const uint8_t* at, size_t available) const = 0;
  // Why a damaged entry cannot be read: "the trailer differs from the
  // header"; for an entry that the image ends inside (read_on false),
  // whichever reason it has.
  virtual std::string DescribeDamage(const Entry& entry) const = 0;
  // The reader has taken entry, which Classify gave, and reads on right
  // after it; null when it has lost the thread (at damage) and searches.
  // A framing whose entries name the one before (an AWS chunk names the
  // length of the chunk before it) keeps here what Classify then checks;
  // after null it checks nothing of the kind until the next entry taken.
  virtual void Took(const Entry* entry) { (void)entry; }
  // The search past damage's cheap rejection: how many offsets from at (of
  // available bytes in hand) it may pass over unclassified, because
  // Classify would give neither a record nor an end-of-medium marker at
  // any of them; fewer than available, and 0 when one may start at at. The
  // 0 of this default is always right, only slow: the search then
  // classifies every byte of damaged ground.
  virtual size_t OffsetsWithoutRecord(const uint8_t* at,
                                      size_t available) const {
    (void)at;
    (void)available;
    return 0;
  }
};

}  // namespace vormix

#endif  // VORMIX_TAPE_FRAMING_H_
