// AwsFraming: the "aws" container.
//
// The image is a run of chunks, each after a 6-byte header of three
// little-endian 16-bit fields: the chunk's length, the length of the chunk
// before it (0 for the first), and flags. Flag 80 starts a record and 20
// ends it, so that a record is one chunk with both or several from one
// with 80 to one with 20, in any number of chunks of any length; flag 40
// is a tape mark. Damage is a chunk whose previous-length field names
// another length than the chunk before it has, a chunk that starts no
// record, a record cut off by the next one's start or a tape mark, one
// longer than the capacity, and the end of the image inside a record or
// a chunk header. A record of one chunk is delivered where it lies; the
// chunks of a longer one are joined in a buffer of the framing's own, and
// those of a record that runs past the bytes in hand are taken a part at
// a time (EntryKind::kRecordPart), the framing keeping what it joined:
// whole chunks, or the bytes in hand of a HET record's compressed chunk
// that is longer than a read holds.
#ifndef VORMIX_TAPE_AWS_FRAMING_H_
#define VORMIX_TAPE_AWS_FRAMING_H_

#include <memory>
#include <string>

#include "tape/framing.h"

namespace vormix {

class AwsFraming : public Framing {
 public:
  // Why an entry is damaged (Entry::damage).
  enum Damage : uint8_t {
    kPreviousLength = 1,  // a chunk names another length for the one before
    kNotInRecord,         // a chunk that neither starts nor continues one
    kRecordUnfinished,    // a record's chunks stop before its last one
    kTooLong,             // a record longer than the capacity
    kCompressed,          // aws: a HET record's chunk, compressed
    kNoSuchCompression,   // het: both compression bits set
    kNotBuilt,            // het: compressed by a library this build lacks
    kUndecodable,         // het: data that do not decompress
  };

  // het: records whose chunks' flags name a compression are decompressed.
  explicit AwsFraming(int32_t capacity, bool het = false);

  size_t LargestEntry() const override;
  Entry Classify(const uint8_t* at, size_t available) const override;
  std::string DescribeDamage(const Entry& entry) const override;
  void Took(const Entry* entry) override;

 private:
  // The rest of a record, whose first held bytes are joined already (0
  // and !in_record_ at its first chunk) and whose last chunk so far had
  // last bytes.
  Entry ClassifyRecord(const uint8_t* at, size_t available, uint64_t held,
                       uint32_t last, uint32_t compression) const;
  // The record of length bytes whose entry takes size bytes, its data
  // joined where joined is not null.
  static Entry RecordEntry(const uint8_t* joined, uint64_t length, size_t size,
                           uint32_t last);
  // What a record's chunks have given so far.
  struct RecordSoFar {
    uint64_t total;        // its data bytes (counted, past the capacity)
    uint32_t last;         // the length of its last chunk
    uint32_t compression;  // het: its chunks' compression bits
    bool joined;           // its data are joined in joined_
  };
  // The data bytes in hand of a chunk that runs past them: there at data,
  // of a chunk of length bytes, left more to come; ends when the chunk
  // ends its record.
  struct ChunkPart {
    const uint8_t* data;
    size_t there;
    uint32_t length;
    uint64_t left;
    bool ends;
  };
  // A record whose chunk at offset runs past the bytes in hand: where it is
  // the first in hand and a read's worth is in hand, a chunk longer than a
  // read holds, whose bytes in hand are the record's next part (the rest
  // of the chunk begins the part after); else as RanOut.
  Entry PastHand(size_t offset, size_t available, const RecordSoFar& record,
                 const ChunkPart& chunk) const;
  // The record whose chunks end offset bytes in: too long, decompressed
  // (het) or as it is.
  Entry WholeRecord(const uint8_t* at, const RecordSoFar& record, size_t offset,
                    uint32_t capacity) const;
  // A record whose next chunk, at offset, is not all in hand, of which
  // there data bytes at data are: taken in parts where the image goes on,
  // cut short where it ends.
  Entry RanOut(size_t offset, size_t available, const RecordSoFar& record,
               const uint8_t* data, size_t there) const;
  // The record of a HET entry of offset bytes whose data, record.total
  // bytes at data, are compressed as record.compression says.
  Entry Decompressed(const uint8_t* data, const RecordSoFar& record,
                     size_t offset) const;
  // LargestEntry(), without the virtual call.
  size_t InRead() const;
  // The bytes of an entry of size bytes that a read passes over: all of
  // them, or where they run past the bytes in hand, as many as a read
  // holds, which are every byte left where the image ends first.
  size_t InHand(uint64_t size, size_t available) const;
  // A tape mark of a chunk of length bytes with flags: a chunk that runs
  // past the bytes in hand or past what a read holds is the end of the
  // image inside it where the image ends there, else damage, longer than
  // any record.
  Entry TapeMark(uint32_t length, uint32_t flags, size_t available) const;
  // True when a record whose next chunk, at offset, is not all in hand is
  // taken in parts: the image goes on past the available bytes, and whole
  // chunks lie before offset.
  bool GoesOn(size_t offset, size_t available) const;
  // The whole chunks before offset of a record of total bytes so far.
  static Entry Part(size_t offset, uint64_t total, uint32_t last,
                    uint32_t compression);
  // The end of the image inside a record, of which length data bytes are
  // there, in joined_ when joined.
  Entry CutShort(size_t available, int32_t length, bool joined) const;
  // The data bytes of a record of total bytes that are held.
  int32_t HeldLength(uint64_t total) const;

  int32_t capacity_;
  bool het_;
  // The chunks of a record of several, joined; in het, of up to
  // kLongestHetRecord bytes, compressed.
  std::unique_ptr<uint8_t[]> joined_;
  // het: the record last decompressed, and why the last that could not
  // be was not.
  std::unique_ptr<uint8_t[]> decoded_;
  mutable std::string why_;
  // The length of the chunk before the next one, when it is known.
  bool know_previous_ = true;
  uint32_t previous_ = 0;
  // Parts of a record are taken: the next chunk goes on with it, after
  // held_ bytes (the length only, past the capacity). held_ and the three
  // after it hold only while in_record_ does.
  bool in_record_ = false;
  uint64_t held_ = 0;
  uint32_t compression_ = 0;  // the record's compression bits
  // The bytes of the record's last chunk that the next part begins with,
  // and whether that chunk ends the record.
  uint32_t chunk_left_ = 0;
  bool chunk_ends_ = false;
};

// The framing of "aws", with records of up to capacity bytes (padded is
// not used).
std::unique_ptr<Framing> MakeAwsFraming(bool padded, int32_t capacity);

// The framing of "het", AWS chunks whose records may be compressed.
std::unique_ptr<Framing> MakeHetFraming(bool padded, int32_t capacity);

}  // namespace vormix

#endif  // VORMIX_TAPE_AWS_FRAMING_H_
