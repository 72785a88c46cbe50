// TapeImage: an open ".tap" tape image and the record last read from it.
//
// The image is a sequence of entries: a 4-byte little-endian length n, n
// data bytes and the same length again as a trailer; a length of 0 is a
// tape mark, with no data and no trailer. The image is read forwards once,
// through a large read buffer, one record at a time.
#ifndef VORMIX_TAPE_TAPE_IMAGE_H_
#define VORMIX_TAPE_TAPE_IMAGE_H_

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tape/output.h"
#include "tape/page_buffer.h"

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

class TapeImage {
 public:
  // messages receives the trailer-mismatch message.
  explicit TapeImage(Output& messages);
  ~TapeImage();
  TapeImage(const TapeImage&) = delete;
  TapeImage& operator=(const TapeImage&) = delete;

  // Opens the image for reading. Returns 0, or the error number of the
  // failed open; a directory gives EISDIR.
  int Open(const char* path);

  // Reads the next entry into buffer (of capacity bytes) and sets *length.
  // Returns one of the results above; on kTrailerMismatch it has printed
  // "*** Error: header len=%d; trailer byte len=%d\n".
  int ReadRecord(uint8_t* buffer, int32_t capacity, int32_t* length);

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
  size_t Read(uint8_t* out, size_t n);
  bool Refill();

  Output& messages_;
  int fd_ = -1;
  dev_t image_dev_ = 0;
  ino_t image_ino_ = 0;
  PageArray<uint8_t> stream_;
  size_t stream_pos_ = 0;
  size_t stream_end_ = 0;
  uint8_t record_[kRecordCapacity] = {};
};

}  // namespace vormix

#endif  // VORMIX_TAPE_TAPE_IMAGE_H_
