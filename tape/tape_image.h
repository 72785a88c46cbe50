// TapeImage: the record reader. Every action reads the tape through it,
// one record at a time, forwards, once.
//
// It reads the image's bytes from a ByteSource and decodes them with the
// container's Framing, chosen by set_options before the first read. It
// delivers records and tape marks, passes over markers and private
// records, counts what it met, and with ReadOptions::recover looks past a
// damaged entry for the next good record. It prints only the trailer
// mismatch, the bad-record warning and the skip past damage; the rest of
// what it meets goes to a TapeEvents sink, when one is set.
#ifndef VORMIX_TAPE_TAPE_IMAGE_H_
#define VORMIX_TAPE_TAPE_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/output.h"
#include "tape/byte_source.h"
#include "tape/compression.h"
#include "tape/container.h"
#include "tape/file_stream.h"
#include "tape/framing.h"
#include "tape/image_magic.h"
#include "tape/record_words.h"
#include "tape/six_bit.h"
#include "tape/tape_events.h"

namespace vormix {

struct ReadOptions {
  bool padded = false;   // classes, markers and pad bytes (TapFraming)
  bool recover = false;  // read on past damaged entries
  Container container = Container::kTap;
  // One 7-track frame a byte: records of up to kSevenTrackCapacity bytes.
  bool seven_track = false;
};

// The framing of options' container, padded as options say, with the
// capacity of 7-track records when options or the container say so.
std::unique_ptr<Framing> MakeFraming(const ReadOptions& options);

// The data of the record last read, where the reader holds them: valid
// until the next read.
struct RecordBytes {
  const uint8_t* data = nullptr;
  int32_t length = 0;
  // p7b: each frame carries its parity bit (ParityErrorsOf).
  bool parity = false;
  // With -7, data are 7-track frames, one a byte, delivered as they lie:
  // what reads their words takes them in place (WordsOf), and what reads
  // a bit string's bytes packs them (FramePacker, tape/frame_packer.h).
  bool seven_track = false;
};

// The words of record, in place: its bit string, or with -7 its frames.
inline RecordWords WordsOf(const RecordBytes& record) {
  return record.seven_track ? RecordWords::OfFrames(record.data, record.length)
                            : RecordWords(record.data, record.length);
}

// The frames of record whose parity bit is wrong for odd parity, counted
// when it is asked for, since few actions show it; 0 unless the record's
// frames carry parity bits.
int32_t ParityErrorsOf(const RecordBytes& record);

class TapeImage {
 public:
  // messages receives the reader's messages: the trailer mismatch, the
  // bad-record warning and the skip past damage.
  explicit TapeImage(Output& messages);
  ~TapeImage();
  TapeImage(const TapeImage&) = delete;
  TapeImage& operator=(const TapeImage&) = delete;

  // Opens the image for reading. Returns 0, or the error number of the
  // failed open; a directory gives EISDIR; kCannotDecompress when the image
  // is compressed in a format this build cannot read (compression() names
  // it). A compressed image is read as what it decompresses to: offsets
  // and lengths are those of the decompressed image.
  //
  // It holds the image's first kTrialWindow bytes (of a compressed image,
  // of what it decompresses to) while it lives, for the trial reads of the
  // containers (tape/container_probe.h).
  int Open(const char* path);
  // 4 MiB: a thousand records of the longest, so that the container that
  // reads them furthest is the image's own, and so few that the trials
  // cost a small part of reading a large image.
  static constexpr size_t kTrialWindow = size_t{4} << 20;

  // Reads the size bytes at bytes (which must outlive the reader) as the
  // whole image, plain: a trial read of a window.
  void OpenBytes(const uint8_t* bytes, size_t size);

  // The first kTrialWindow bytes of the image that Open opened, or all of
  // it; reads those that no read has needed yet, first (on a pipe, it
  // waits for them). Held until the first record is delivered: "-f auto"
  // asks before reading, the hint after a stop at record 1.
  TrialWindow trial_window() { return source_->Window(); }
  // The window's bytes that have come so far, at least wanted of them: as
  // trial_window(), but where the next read may wait (the last one that a
  // pipe, or a slow decompressor's input, gave came short), it waits for
  // no more than wanted bytes, and gives those that have come, partial
  // when more may come. A file's window is read whole, as by
  // trial_window().
  TrialWindow trial_window_so_far(size_t wanted);
  static constexpr int kCannotDecompress = -1;
  // Opens the image that image (which must outlive the reader) gives, as
  // Open(path) opens a file's: returns 0 or kCannotDecompress.
  int Open(ByteStream& image);

  // How the image is compressed, from its first bytes: kNone for a plain
  // one.
  Compression compression() const { return compression_; }

  // The framing of every later read; set before the first.
  void set_options(const ReadOptions& options);
  const ReadOptions& options() const { return options_; }
  // The most bytes the framing of options() classifies an entry on
  // (Framing::LargestEntry): fewer only where the image ends first.
  size_t largest_entry() const { return largest_entry_; }
  // Where the entries passed over and the damage met are told; null (the
  // default) tells nothing. events must outlive the reads.
  void set_events(TapeEvents* events) { events_ = events; }

  // Reads the next entry; its data are then record(). On
  // kTrailerMismatch it has printed "*** Error: header len=%d; trailer byte
  // len=%d\n". A failed read that ends inside the data leaves in record()
  // the data bytes that are there.
  //
  // With options().padded, a record marked bad prints "*** Warning: record
  // %lld is marked bad on the tape\n" as it is delivered, and an
  // end-of-medium marker gives kEndOfImage from then on.
  //
  // With options().recover, a read that fails at damage that a good record
  // may follow (Entry::read_on: kTrailerMismatch or kBadFraming, not the
  // image ending inside an entry) delivers nothing (record() is empty), looks
  // for the next good record and prints "*** Skipped %lld bytes at byte %lld\n"
  // (or, with a sink of events set, tells it the skip instead). It then gives
  // its own result, and the next read delivers that record; when no good record
  // follows, the skip runs to the end of the image (or to an end-of-medium
  // marker) and the read gives kEndOfImage.
  ReadResult ReadRecord();

  // The record that the last read delivered (length 0 for a tape mark).
  const RecordBytes& record() const { return record_; }

  // True when result came from a read that passed over damage: the caller
  // may read on, and the next read delivers the good record found.
  bool ReadsOnAfter(ReadResult result) const {
    return options_.recover && result != ReadResult::kRecordRead &&
           result != ReadResult::kEndOfImage && failure_.entry.read_on;
  }

  // Records and tape marks delivered so far (reads that gave kRecordRead):
  // the number of the last one delivered.
  int64_t records_delivered() const { return delivered_; }
  // Records marked bad delivered so far, and the number of the last one
  // (0 before the first).
  int64_t bad_records() const { return bad_records_; }
  int64_t last_bad_record() const { return last_bad_record_; }
  // Odd-length records delivered so far that carried a pad byte.
  int64_t padded_records() const { return padded_records_; }
  // Reads that failed with a result of 2 to 5, recovered or not.
  int64_t damaged_entries() const { return damaged_entries_; }
  // The byte offset of the entry that the last read delivered or failed on.
  int64_t entry_offset() const { return entry_offset_; }
  // The byte offset of the first byte that no read has taken yet.
  int64_t offset() const { return source_->Offset(); }

  // True when the last read stopped before the end of the image and no
  // read goes on past where it stopped: it gave a result of 2 to 5 that
  // it does not read on after (with options().recover, the image ending
  // inside an entry still stops it), met an end-of-medium marker with
  // bytes after it, or met the end of a compressed stream that is damaged
  // or cut short.
  bool stopped_early() const {
    return stopped_early_ && (!ReadsOnAfter(failure_.entry.result) ||
                              failure_.end_of_medium || failure_.stream_error);
  }
  // The error number of the failed read of the image that ended reading,
  // 0 when no read failed. Reading then stopped early, there.
  int read_error() const { return image_->read_error(); }

  // Where and why the last read that failed stopped: "byte %lld, record
  // %lld: " and the reason (for a failed read of the image, "cannot read
  // the image: error E"; for a damaged
  // compressed stream, the decompressor's words), then "; try -p" when the
  // padded framing reads that entry, and "; -r reads on past damage" when
  // bytes follow it and recover is off. Damage in the first entry of an
  // image that looks like another kind of file says so instead of the two
  // hints: ": this looks like a zip archive, not a tape image".
  std::string DescribeFailure() const;
  // The container that reads the entry where reading stopped, which
  // DescribeFailure names ("; try -f het"), or null.
  const char* failure_container() const {
    return failure_.stream_error ? nullptr : failure_.entry.try_container;
  }

  // Passes over every byte not yet read, without reading records; gives
  // the length of the whole image in bytes.
  int64_t LengthOfImage();

  // The identity of the open image, so that no file restored from the tape
  // ever replaces the tape.
  FileIdentity identity() const { return file_.Identity(); }

 private:
  struct FailureInfo {
    Entry entry;
    bool end_of_medium = false;  // an end-of-medium marker with bytes after
    bool stream_error = false;   // the compressed stream ended in error
    int64_t offset = 0;
    int64_t record = 0;
    bool mid_image = false;
  };

  // The bytes of the next entry to classify: the largest entry's worth,
  // or fewer when they settle it. Its slow path, RefillForEntry, drops the
  // window once a record has been delivered, and reads, as the bytes come
  // (ByteSource::EnsureArrived), until the bytes held settle the entry, the
  // largest entry's worth is held or the image ends. An answer on fewer
  // bytes settles the entry when it is an entry (neither damage nor the
  // end) that ends before the bytes held do: the byte after it shows that
  // it ended there. So a slow source's entry is handed on when it and one
  // byte after it are there, and a file's entries cost no read more than
  // before.
  size_t EnsureEntry() {
    return source_->Available() >= largest_entry_ ? largest_entry_
                                                  : RefillForEntry();
  }
  size_t RefillForEntry();
  // Tells of an entry passed over and passes it; false when the image ends
  // inside it.
  bool PassOver(const Entry& entry);
  // The damage of an entry passed over that the image ends inside.
  static Entry CutShort(const Entry& entry);
  // Where the data of a record or damaged entry at Next() lie.
  const uint8_t* DataOf(const Entry& entry) const;
  ReadResult Delivered(const Entry& entry);
  // record_ of the data at data.
  void SetRecord(const uint8_t* data, int32_t length);
  ReadResult EndOfMedium(const Entry& marker);
  ReadResult Fail(const Entry& damaged);
  // At the end of the image: when a stream ended there in error, reading
  // stopped early.
  void CheckStreamEnd();
  // Why the image's bytes ended early, or null: a failed read of the image
  // first, since a decompressor takes it for a stream cut short.
  const char* StreamError() const;
  // StreamError(), once a stream that decompresses the image has been read
  // ahead as far as damage in what it gave would show.
  const char* StreamErrorAhead();
  // True when the damage is in the first entry of an image that looks like
  // another kind of file.
  bool IsOtherKindOfFile() const;
  // Why the last read that failed stopped, as DescribeFailure words it.
  std::string FailureReason() const;
  void ShowDamage();
  ReadResult SkipToGoodRecord(ReadResult result);
  void ReportSkip(int64_t start);
  bool IsResumePoint(const Entry& entry, const uint8_t* at,
                     size_t available) const;

  Output& messages_;
  ReadOptions options_;
  TapeEvents* events_ = nullptr;
  FileStream file_;
  ByteStream* image_ = &file_;  // the image's own bytes: file_, or Open's
  // A compressed image: the file's bytes, and what decompresses them.
  std::unique_ptr<ByteSource> compressed_;
  std::unique_ptr<ByteStream> decompressor_;
  std::unique_ptr<ByteSource> source_;  // the image's bytes
  Compression compression_ = Compression::kNone;
  bool frames_with_parity_ = false;  // the container's frames carry parity
  // LooksLike() of the first bytes, once reading failed at the first.
  const char* looks_like_ = nullptr;
  std::unique_ptr<Framing> framing_;
  size_t largest_entry_;  // framing_->LargestEntry()
  RecordBytes record_;
  // Nothing more is read: after an end-of-medium marker, or damage that
  // ends reading (Entry::read_on false).
  bool reading_ended_ = false;
  int64_t delivered_ = 0;
  int64_t bad_records_ = 0;
  int64_t last_bad_record_ = 0;
  int64_t padded_records_ = 0;
  int64_t damaged_entries_ = 0;
  int64_t entry_offset_ = 0;
  bool stopped_early_ = false;
  FailureInfo failure_;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_TAPE_IMAGE_H_
