// ByteSource: the bytes of a tape image, read forwards once through a
// page-aligned buffer, from a ByteStream: the image file itself, or a
// stream that decompresses it.
//
// A framing looks at the bytes where the buffer holds them: Ensure makes n
// bytes (at most kMaxEnsure) lie in one run from Next(), unless the image
// ends first; Advance and Pass move past them. Offsets count the bytes the
// stream gave, from 0: for a compressed image, offsets in what it
// decompresses to.
#ifndef VORMIX_TAPE_BYTE_SOURCE_H_
#define VORMIX_TAPE_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/page_buffer.h"

namespace vormix {

// Where the bytes come from. Read is called only when the buffer runs low,
// once per buffer's worth: a call through a pointer costs nothing here.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to room bytes into into; gives how many, 0 at the end of the
  // stream or at an error that ends it (error() then says which).
  virtual size_t Read(uint8_t* into, size_t room) = 0;
  // The text of the error that ended the stream before its end, as the
  // library that reads it words it; null when the stream ended cleanly.
  virtual const char* error() const { return nullptr; }
  // error(), once the stream has been read ahead as far as it takes to show
  // damage that its bytes already given might hold, where it keeps what it
  // read for the next Reads: a decompressor whose check comes after the
  // data it covers. This default reads nothing ahead.
  virtual const char* ErrorAhead() { return error(); }
  // The error number of a failed read of the image itself that ended the
  // stream, 0 when none did: the image could not be read, where a
  // decompressor's error() tells of damage in the bytes it was given.
  virtual int read_error() const { return 0; }
};

// The error() of a stream whose read of the image failed with the error
// number error: "cannot read the image: error E".
std::string CannotReadTheImage(int error);

class ByteSource {
 public:
  // The most that one Ensure may ask for: two of the longest entry, a
  // record of 8192 7-track frames.
  static constexpr size_t kMaxEnsure = 6 * PageArray<uint8_t>::kPageSize;

  // Reads from stream, which must outlive the source.
  explicit ByteSource(ByteStream& stream);
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // The bytes read into the buffer and not yet passed.
  size_t Available() const { return end_ - pos_; }
  const uint8_t* Next() const { return buffer_.get() + pos_; }
  // The offset in the image of Next().
  int64_t Offset() const {
    return end_offset_ - static_cast<int64_t>(end_ - pos_);
  }

  // At least n bytes (at most kMaxEnsure) from Next(), unless the image
  // ends first; gives how many are there, up to n.
  size_t Ensure(size_t n) { return Available() >= n ? n : Fill(n); }
  // Ensure's slow path: moves the unread bytes down and reads.
  size_t Fill(size_t n);
  // Passes over n bytes, n at most Available().
  void Advance(size_t n) { pos_ += n; }
  // Passes over n bytes; false when the image ends first.
  bool Pass(uint64_t n);
  // Passes over every byte left; gives the length of the whole image.
  int64_t PassAll();

  // Why the stream ended early, or null: ByteStream::error().
  const char* error() const { return stream_.error(); }
  // Why the stream ends early, asked ahead of the buffer:
  // ByteStream::ErrorAhead().
  const char* ErrorAhead() { return stream_.ErrorAhead(); }

 private:
  ByteStream& stream_;
  PageArray<uint8_t> buffer_;
  size_t pos_;
  size_t end_;
  int64_t end_offset_ = 0;  // the offset in the image of buffer_[end_]
  bool at_end_ = false;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_BYTE_SOURCE_H_
