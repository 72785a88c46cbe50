// TapeImage: an open ".tap" tape image and the record last read from it.
//
// The image is a sequence of entries: a 4-byte little-endian length n, n
// data bytes and the same length again as a trailer; a length of 0 is a
// tape mark, with no data and no trailer. The image is read forwards once,
// through a large read buffer, one record at a time.
//
// Two framings can be added to that one (ReadOptions):
// - padded: the top 4 bits of a header word are its class. Class 0 is an
//   ordinary record, class 8 a record the drive marked bad (read and
//   delivered all the same), classes 1 to 6 and E private records and
//   class 7 a private marker, both passed over; FFFFFFFF ends the medium,
//   FFFFFFFE is an erase gap, passed over. An odd-length record may carry
//   one pad byte, of any value, before its trailer.
// - recover: after a trailer mismatch or a refused header, the reader
//   passes over the bytes up to the next good record.
#ifndef VORMIX_TAPE_TAPE_IMAGE_H_
#define VORMIX_TAPE_TAPE_IMAGE_H_

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/output.h"
#include "base/page_buffer.h"

namespace vormix {

// The largest record, in bytes.
constexpr int32_t kRecordCapacity = 4096;

// Results of ReadRecord. Callers tell only zero from nonzero.
enum : int {
  kRecordRead = 0,       // a record, or a tape mark (length 0)
  kEndOfImage = -1,      // no header, or a header cut short
  kNoData = 2,           // a header of n > 0, then no data byte
  kNoTrailer = 3,        // data, all or part, then a missing or short trailer
  kTrailerMismatch = 4,  // the trailer differs from the header
  kRecordTooLong = 5,    // the header is above the capacity
};

struct ReadOptions {
  bool padded = false;   // classes, markers and pad bytes
  bool recover = false;  // read on past damaged entries
  // A line on the message output for every marker, private record and
  // damaged entry that the reader meets: the structure of the tape.
  bool show_structure = false;
};

class TapeImage {
 public:
  // messages receives the reader's messages: the trailer mismatch, the
  // bad-record warning, the skip past damage and the structure lines.
  explicit TapeImage(Output& messages);
  ~TapeImage();
  TapeImage(const TapeImage&) = delete;
  TapeImage& operator=(const TapeImage&) = delete;

  // Opens the image for reading. Returns 0, or the error number of the
  // failed open; a directory gives EISDIR.
  int Open(const char* path);

  // The framing of every later read.
  void set_options(const ReadOptions& options) { options_ = options; }
  const ReadOptions& options() const { return options_; }

  // Reads the next entry into buffer (of capacity bytes, at most
  // kRecordCapacity) and sets *length. buffer may be null: the record is
  // then checked and passed over, its data never copied, and seen, if at
  // all, through record_data(). Returns one of
  // the results above; on kTrailerMismatch it has printed "*** Error:
  // header len=%d; trailer byte len=%d\n".
  //
  // With options().padded, a record marked bad prints "*** Warning: record
  // %lld is marked bad on the tape\n" as it is delivered, and an
  // end-of-medium marker gives kEndOfImage from then on.
  //
  // With options().recover, a read that fails with kTrailerMismatch or
  // kRecordTooLong delivers nothing, looks for the next good record and
  // prints "*** Skipped %lld bytes at byte %lld\n". It then gives its own
  // result, and the next read delivers that record; when no good record
  // follows, the skip runs to the end of the image (or to an end-of-medium
  // marker) and the read gives kEndOfImage.
  int ReadRecord(uint8_t* buffer, int32_t capacity, int32_t* length);

  // True when result came from a read that passed over damage: the caller
  // may read on, and the next read delivers the good record found.
  bool ReadsOnAfter(int result) const {
    return options_.recover &&
           (result == kTrailerMismatch || result == kRecordTooLong);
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

  // True when the last read stopped before the end of the image: it gave
  // a result of 2 to 5, or met an end-of-medium marker with bytes after it.
  bool stopped_early() const { return stopped_early_; }
  // Where and why the last read that failed stopped, in text of at most
  // size bytes: "byte %lld, record %lld: " and the reason, then "; try -p"
  // when the padded framing reads that entry, and "; -r reads on past
  // damage" when bytes follow it and recover is off.
  void DescribeFailure(char* text, size_t size) const;

  // Passes over every byte not yet read, without reading records; gives
  // the length of the whole image in bytes.
  int64_t LengthOfImage();

  // The data of the record that the last read delivered, where the read
  // buffer holds it: length bytes, valid until the next read.
  const uint8_t* record_data() const { return data_; }

  // The record buffer: kRecordCapacity bytes, zero until a record is read
  // into them. Bytes past the last record's length hold what an earlier
  // record left there.
  uint8_t* record_buffer() { return record_; }

  // True when st describes the open image itself, so that no file restored
  // from the tape ever replaces the tape.
  bool IsImageFile(const struct stat& st) const {
    return fd_ >= 0 && st.st_dev == image_dev_ && st.st_ino == image_ino_;
  }

 private:
  // Why a read failed, for DescribeFailure.
  enum class Failure {
    kImageEnds,    // the image ends inside an entry
    kMismatch,     // the trailer differs from the header
    kTooLong,      // a record longer than the capacity
    kMarkerWord,   // without padded: a marker or class word
    kNoSuchClass,  // padded: a class word that is no entry
    kEndOfMedium,  // padded: an end-of-medium marker with bytes after it
  };
  struct FailureInfo {
    Failure failure = Failure::kImageEnds;
    uint32_t word = 0;
    int64_t offset = 0;
    int64_t record = 0;
    bool try_padded = false;
    bool mid_image = false;
  };

  size_t Available() const { return end_ - pos_; }
  const uint8_t* Next() const { return stream_.get() + pos_; }
  int64_t Offset() const {
    return end_offset_ - static_cast<int64_t>(end_ - pos_);
  }
  // At least n bytes (at most kWindow) from the next unread one, unless the
  // image ends first; gives how many are there, up to n.
  size_t Ensure(size_t n) { return Available() >= n ? n : Fill(n); }
  size_t Fill(size_t n);
  // Passes over n bytes; false when the image ends first.
  bool Pass(uint64_t n);

  int ReadPaddedWord(uint32_t word, uint32_t* length, bool* bad);
  int ReadData(uint8_t* buffer, uint32_t word, uint32_t n, bool bad,
               int32_t* length);
  int Delivered(size_t consumed, bool bad);
  int EndOfMedium();
  int Fail(int result, Failure failure, uint32_t word, size_t consumed,
           bool try_padded);
  void ShowDamage();
  int SkipToGoodRecord(int result);
  void ReportSkip(int64_t start);
  size_t GoodRecordAt(const uint8_t* at, size_t available) const;
  bool GoodFollowerAt(const uint8_t* at, size_t available) const;
  bool MarkerOrClassWord(uint32_t word) const;

  Output& messages_;
  ReadOptions options_;
  int fd_ = -1;
  dev_t image_dev_ = 0;
  ino_t image_ino_ = 0;
  PageArray<uint8_t> stream_;
  size_t pos_ = 0;
  size_t end_ = 0;
  const uint8_t* data_ = nullptr;  // record_data()
  int64_t end_offset_ = 0;         // the offset in the image of stream_[end_]
  bool at_eof_ = false;
  bool at_end_of_medium_ = false;
  int32_t capacity_ = kRecordCapacity;
  int64_t delivered_ = 0;
  int64_t bad_records_ = 0;
  int64_t last_bad_record_ = 0;
  int64_t padded_records_ = 0;
  int64_t damaged_entries_ = 0;
  int64_t entry_offset_ = 0;
  bool stopped_early_ = false;
  FailureInfo failure_;
  uint8_t record_[kRecordCapacity] = {};
};

}  // namespace vormix

#endif  // VORMIX_TAPE_TAPE_IMAGE_H_
