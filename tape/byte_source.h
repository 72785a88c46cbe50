// ByteSource: the bytes of a tape image, read forwards once through a
// page-aligned buffer, from a ByteStream: the image file itself, or a
// stream that decompresses it.
//
// A framing looks at the bytes where the buffer holds them: Ensure makes n
// bytes (at most kMaxEnsure) lie in one run from Next(), unless the image
// ends first; Advance and Pass move past them. Offsets count the bytes the
// stream gave, from 0: for a compressed image, offsets in what it
// decompresses to.
//
// The image's first bytes may be kept, as one window that stays held
// (StartWindow), so that trial reads can look at them in place, before the
// reading or after it, while the reading itself reads the same bytes.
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

// The first bytes of an image, held for trial reads: size bytes at bytes,
// from offset 0; whole when the image ends inside them; partial when they
// are those that have come so far, and more of the window may come.
struct TrialWindow {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  bool whole = false;
  bool partial = false;
};

class ByteSource {
 public:
  // The most that one Ensure may ask for: two of the longest entry, a
  // record of 8192 7-track frames.
  static constexpr size_t kMaxEnsure = 6 * PageArray<uint8_t>::kPageSize;

  // Reads from stream, which must outlive the source.
  explicit ByteSource(ByteStream& stream);
  // The size bytes at bytes, which must outlive the source, read in place:
  // a trial read of a window.
  ByteSource(const uint8_t* bytes, size_t size);
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // The bytes read into the buffer and not yet passed.
  size_t Available() const { return end_ - pos_; }
  const uint8_t* Next() const { return data_ + pos_; }
  // The offset in the image of Next().
  int64_t Offset() const {
    return end_offset_ - static_cast<int64_t>(end_ - pos_);
  }

  // At least n bytes (at most kMaxEnsure) from Next(), unless the image
  // ends first; gives how many are there, up to n.
  size_t Ensure(size_t n) {
    return Available() >= n ? n : Fill(n, Wait::kForAll);
  }
  // Up to n bytes (at most kMaxEnsure) from Next(), for a reader that hands
  // on what has arrived: as Ensure, but a read that gives fewer bytes than
  // it asked for (a pipe or a terminal that holds no more for now) is not
  // waited out: when fewer than n are held, it reads until such a read,
  // then gives what is there, at least one byte unless the image ends.
  // Each read still asks for a buffer's worth, so a file's reads stay as
  // big as Ensure's.
  size_t EnsureArrived(size_t n) {
    return Available() >= n ? n : Fill(n, Wait::kForSome);
  }
  // The bytes held from Next(), up to n, with no read.
  size_t Held(size_t n) const { return Available() < n ? Available() : n; }
  // True once a read has met the image's end (or the error that ends it):
  // no more bytes will come than those held.
  bool ended() const { return at_end_; }
  // True when the last read gave less than a buffer's worth: the stream
  // held no more then (a pipe whose writer is slow), and the next read may
  // wait. A file's reads each give a buffer's worth until its end.
  bool may_wait() const { return may_wait_; }
  // Whether a fill waits for all the bytes asked for, or for those a read
  // gives.
  enum class Wait : uint8_t { kForAll, kForSome };
  // Ensure's and EnsureArrived's slow path: moves the unread bytes down
  // (out of the window, once past it) and reads.
  size_t Fill(size_t n, Wait wait);
  // Passes over n bytes, n at most Available().
  void Advance(size_t n) { pos_ += n; }
  // Passes over n bytes; false when the image ends first.
  bool Pass(uint64_t n);
  // Passes over every byte left; gives the length of the whole image.
  int64_t PassAll();

  // Makes the buffer of the image's first n bytes (at least those held
  // now) a window of their own, which stays held for the source's life:
  // they are read into it as they are needed, as into the buffer, and then
  // the reading goes on in the buffer. Called before anything is passed.
  void StartWindow(size_t n);
  // The window's bytes, from offset 0: the first n of the image, or all of
  // it when it is shorter. Reads what the window still lacks, first; with
  // Wait::kForSome only until a read gives fewer bytes than it asked for,
  // and then gives the bytes that have come (partial, when the window is
  // neither full nor whole). Empty once dropped.
  TrialWindow Window(Wait wait = Wait::kForAll);
  // The window's bytes held now, with no read: as Window(), partial when
  // the window is neither full nor whole.
  TrialWindow WindowHeld() const;
  // The window is needed no more: Window() is empty from now on, and the
  // reading leaves it at the next refill, reading nothing more into it.
  // Its memory stays (only the pages read into were touched), so that the
  // bytes of a record read from it stay where they were.
  void DropWindow();

  // Why the stream ended early, or null: ByteStream::error().
  const char* error() const {
    return stream_ != nullptr ? stream_->error() : nullptr;
  }
  // Why the stream ends early, asked ahead of the buffer:
  // ByteStream::ErrorAhead().
  const char* ErrorAhead() {
    return stream_ != nullptr ? stream_->ErrorAhead() : nullptr;
  }

 private:
  // Reads into data, which holds the bytes of data_ (the window or
  // buffer_), until it holds until of them, the room up to limit_ is full
  // or the image ends, or with Wait::kForSome a read gives fewer bytes than
  // it asked for; no read asks for more than a buffer's worth.
  void ReadInto(uint8_t* data, size_t until, Wait wait);
  // Moves the unread bytes into buffer_, in front of where reads start:
  // out of the window, once past it.
  void MoveTailDown();

  ByteStream* stream_;  // null for bytes read in place
  PageArray<uint8_t> buffer_;
  PageArray<uint8_t> window_;
  const uint8_t* data_;     // buffer_, the window, or the bytes read in place
  size_t pos_;              // of Next(), in data_
  size_t end_;              // of the bytes held, in data_
  size_t limit_;            // of the room in data_ that reads may fill
  int64_t end_offset_ = 0;  // the offset in the image of data_[end_]
  bool at_end_ = false;
  bool may_wait_ = false;
  bool in_window_ = false;  // data_ is the window
  bool keep_window_ = true;
  size_t window_size_ = 0;  // the bytes it holds, once left
};

}  // namespace vormix

#endif  // VORMIX_TAPE_BYTE_SOURCE_H_
