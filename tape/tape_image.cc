#include "tape/tape_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vormix {
namespace {

// Large enough that a whole image costs few system calls, small enough
// that the buffer stays in the core's own cache beside the output buffer,
// between the kernel's copy into it and the copy of each record out of it.
constexpr size_t kStreamBufferSize = 128 << 10;

// The longest entry that is read whole: header, data, pad byte, trailer.
constexpr size_t kLargestEntry = 4 + kRecordCapacity + 1 + 4;
// What the search past damage looks at from one offset: a record and the
// entry after it.
constexpr size_t kWindow = 2 * kLargestEntry;
// The unread tail of the buffer is moved down in front of the page where
// each refill starts, so that reads stay page-aligned.
constexpr size_t kReserve = 3 * PageArray<uint8_t>::kPageSize;
static_assert(kWindow <= kReserve, "the window fits in front of a refill");
constexpr size_t kBufferEnd = kReserve + kStreamBufferSize;

constexpr uint32_t kEndOfMediumWord = 0xFFFFFFFFu;
constexpr uint32_t kEraseGapWord = 0xFFFFFFFEu;
constexpr uint32_t kLengthMask = 0x0FFFFFFFu;
constexpr uint32_t kBadClass = 8;
constexpr uint32_t kPrivateMarkerClass = 7;
constexpr uint32_t kPrivateRecordClassE = 0xE;
// ReadPaddedWord: the word was passed over, the read goes on.
constexpr int kPassedOver = 1;

uint32_t LittleEndian32(const uint8_t* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
         uint32_t{b[3]} << 24;
}

uint32_t ClassOf(uint32_t word) { return word >> 28; }

bool IsPrivateRecordClass(uint32_t wordClass) {
  return (wordClass >= 1 && wordClass <= 6) ||
         wordClass == kPrivateRecordClassE;
}

}  // namespace

TapeImage::TapeImage(Output& messages) : messages_(messages) {}

TapeImage::~TapeImage() {
  if (fd_ >= 0) ::close(fd_);
}

int TapeImage::Open(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  fd_ = fd;
  image_dev_ = st.st_dev;
  image_ino_ = st.st_ino;
  stream_ = PageArray<uint8_t>(kBufferEnd);
  pos_ = end_ = kReserve;
  return 0;
}

size_t TapeImage::Fill(size_t n) {
  if (!at_eof_ && pos_ + n > kBufferEnd) {
    const size_t tail = Available();
    std::memmove(stream_.get() + kReserve - tail, Next(), tail);
    pos_ = kReserve - tail;
    end_ = kReserve;
  }
  while (Available() < n && !at_eof_) {
    const ssize_t got = ::read(fd_, stream_.get() + end_, kBufferEnd - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      at_eof_ = true;  // the end of the image, or a read error
      break;
    }
    end_ += static_cast<size_t>(got);
    end_offset_ += got;
  }
  return Available() < n ? Available() : n;
}

bool TapeImage::Pass(uint64_t n) {
  while (n > 0 && Ensure(1) > 0) {
    const size_t take = Available() < n ? Available() : static_cast<size_t>(n);
    pos_ += take;
    n -= take;
  }
  return n == 0;
}

int TapeImage::ReadRecord(uint8_t* buffer, int32_t capacity, int32_t* length) {
  *length = 0;
  if (at_end_of_medium_) return kEndOfImage;
  capacity_ = capacity;
  for (;;) {
    entry_offset_ = Offset();
    if (Ensure(4) < 4) {  // a short header ends the image
      if (Available() > 0) stopped_early_ = false;
      pos_ = end_;
      return kEndOfImage;
    }
    stopped_early_ = false;
    const uint32_t word = LittleEndian32(Next());
    uint32_t n = word;
    bool bad = false;
    if (word > static_cast<uint32_t>(capacity) && options_.padded) {
      const int read = ReadPaddedWord(word, &n, &bad);
      if (read == kPassedOver) continue;
      if (read != kRecordRead) return read;
    }
    if (n > static_cast<uint32_t>(capacity)) {
      const bool marker = !options_.padded && MarkerOrClassWord(word);
      return Fail(kRecordTooLong,
                  marker ? Failure::kMarkerWord : Failure::kTooLong, word, 4,
                  marker);
    }
    if (n == 0) return Delivered(4, false);  // a tape mark
    return ReadData(buffer, word, n, bad, length);
  }
}

int TapeImage::ReadPaddedWord(uint32_t word, uint32_t* length, bool* bad) {
  if (word == kEndOfMediumWord) return EndOfMedium();
  const uint32_t wordClass = ClassOf(word);
  const uint32_t n = word & kLengthMask;
  if (word == kEraseGapWord || wordClass == kPrivateMarkerClass) {
    if (options_.show_structure) {
      if (word == kEraseGapWord) {
        messages_.Printf("Erase gap at byte %lld\n",
                         static_cast<long long>(entry_offset_));
      } else {
        messages_.Printf("Private marker %08X at byte %lld\n", word,
                         static_cast<long long>(entry_offset_));
      }
    }
    pos_ += 4;
    return kPassedOver;
  }
  if (IsPrivateRecordClass(wordClass)) {
    if (options_.show_structure) {
      messages_.Printf("Private record of class %X, %u bytes, at byte %lld\n",
                       wordClass, n, static_cast<long long>(entry_offset_));
    }
    pos_ += 4;
    // Data, the pad byte of an odd length, and a trailer not looked at.
    if (!Pass(uint64_t{n} + (n & 1) + 4)) {
      return Fail(kNoTrailer, Failure::kImageEnds, word, 0, false);
    }
    return kPassedOver;
  }
  if (wordClass == 0 || (wordClass == kBadClass && n != 0)) {
    *length = n;
    *bad = wordClass == kBadClass;
    return kRecordRead;
  }
  return Fail(kRecordTooLong, Failure::kNoSuchClass, word, 4, false);
}

int TapeImage::ReadData(uint8_t* buffer, uint32_t word, uint32_t n, bool bad,
                        int32_t* length) {
  const size_t whole = 8 + size_t{n};
  // An odd record's next byte too: the pad byte, if it has one.
  const size_t available = Ensure(whole + (n & 1));
  const uint8_t* entry = Next();
  if (available < 5) {
    pos_ += available;
    return Fail(kNoData, Failure::kImageEnds, word, 0, false);
  }
  const size_t got = available - 4 < n ? available - 4 : n;
  data_ = entry + 4;
  if (buffer != nullptr) std::memcpy(buffer, data_, got);
  *length = static_cast<int32_t>(got);
  if (available < whole) {
    pos_ += available;
    return Fail(kNoTrailer, Failure::kImageEnds, word, 0, false);
  }
  const uint32_t trailer = LittleEndian32(entry + 4 + n);
  if (trailer == word) return Delivered(whole, bad);
  const bool padded =
      available > whole && LittleEndian32(entry + 5 + n) == word;
  if (padded && options_.padded) {
    ++padded_records_;
    return Delivered(whole + 1, bad);
  }
  messages_.Printf("*** Error: header len=%d; trailer byte len=%d\n",
                   static_cast<int32_t>(word), static_cast<int32_t>(trailer));
  if (options_.recover) *length = 0;  // a read that reads on delivers nothing
  return Fail(kTrailerMismatch, Failure::kMismatch, word, whole, padded);
}

int TapeImage::Delivered(size_t consumed, bool bad) {
  pos_ += consumed;
  ++delivered_;
  if (bad) {
    ++bad_records_;
    last_bad_record_ = delivered_;
    messages_.Printf("*** Warning: record %lld is marked bad on the tape\n",
                     static_cast<long long>(delivered_));
  }
  return kRecordRead;
}

int TapeImage::EndOfMedium() {
  at_end_of_medium_ = true;
  if (options_.show_structure) {
    messages_.Printf("End of medium at byte %lld\n",
                     static_cast<long long>(entry_offset_));
  }
  pos_ += 4;
  if (Ensure(1) > 0) {
    stopped_early_ = true;
    failure_ = {Failure::kEndOfMedium,
                kEndOfMediumWord,
                entry_offset_,
                delivered_ + 1,
                false,
                false};
  }
  return kEndOfImage;
}

int TapeImage::Fail(int result, Failure failure, uint32_t word, size_t consumed,
                    bool try_padded) {
  ++damaged_entries_;
  stopped_early_ = true;
  failure_ = {failure, word, entry_offset_, delivered_ + 1, try_padded, false};
  if (ReadsOnAfter(result)) {
    ShowDamage();
    return SkipToGoodRecord(result);
  }
  pos_ += consumed;
  failure_.mid_image = result >= kTrailerMismatch && Ensure(1) > 0;
  ShowDamage();
  return result;
}

void TapeImage::ShowDamage() {
  if (!options_.show_structure) return;
  char text[256];
  DescribeFailure(text, sizeof text);
  messages_.Printf("Damaged entry at %s\n", text);
}

int TapeImage::SkipToGoodRecord(int result) {
  const int64_t start = entry_offset_;
  ++pos_;  // from the byte after the first byte of the failed header
  for (;;) {
    const size_t available = Ensure(kWindow);
    if (available < 4) {
      pos_ = end_;
      ReportSkip(start);
      stopped_early_ = false;
      return kEndOfImage;
    }
    const uint8_t* at = Next();
    if (options_.padded && LittleEndian32(at) == kEndOfMediumWord) {
      ReportSkip(start);
      stopped_early_ = false;
      entry_offset_ = Offset();
      return EndOfMedium();
    }
    const size_t size = GoodRecordAt(at, available);
    if (size != 0 && GoodFollowerAt(at + size, available - size)) {
      ReportSkip(start);
      return result;
    }
    ++pos_;
  }
}

void TapeImage::ReportSkip(int64_t start) {
  messages_.Printf("*** Skipped %lld bytes at byte %lld\n",
                   static_cast<long long>(Offset() - start),
                   static_cast<long long>(start));
}

size_t TapeImage::GoodRecordAt(const uint8_t* at, size_t available) const {
  if (available < 4) return 0;
  const uint32_t word = LittleEndian32(at);
  uint32_t n = word;
  if (options_.padded && ClassOf(word) == kBadClass) n = word & kLengthMask;
  if (n == 0 || n > static_cast<uint32_t>(capacity_)) return 0;
  const size_t whole = 8 + size_t{n};
  if (available >= whole && LittleEndian32(at + 4 + n) == word) return whole;
  if (options_.padded && (n & 1) && available > whole &&
      LittleEndian32(at + 5 + n) == word) {
    return whole + 1;
  }
  return 0;
}

bool TapeImage::GoodFollowerAt(const uint8_t* at, size_t available) const {
  // The window holds the whole next entry when the image has one, so fewer
  // than 4 bytes left is the end of the image.
  if (available < 4) return true;
  const uint32_t word = LittleEndian32(at);
  if (word == 0) return true;  // a tape mark
  if (options_.padded && (word == kEndOfMediumWord || word == kEraseGapWord)) {
    return true;
  }
  return GoodRecordAt(at, available) != 0;
}

bool TapeImage::MarkerOrClassWord(uint32_t word) const {
  const uint32_t wordClass = ClassOf(word);
  const uint32_t n = word & kLengthMask;
  return word == kEndOfMediumWord || word == kEraseGapWord ||
         wordClass == kPrivateMarkerClass || IsPrivateRecordClass(wordClass) ||
         (wordClass == kBadClass && n != 0 &&
          n <= static_cast<uint32_t>(capacity_));
}

void TapeImage::DescribeFailure(char* text, size_t size) const {
  const uint32_t word = failure_.word;
  char reason[96];
  switch (failure_.failure) {
    case Failure::kImageEnds:
      std::snprintf(reason, sizeof reason, "the image ends inside a record");
      break;
    case Failure::kMismatch:
      std::snprintf(reason, sizeof reason,
                    "the trailer differs from the header");
      break;
    case Failure::kTooLong:
      std::snprintf(reason, sizeof reason,
                    "a record of %u bytes is longer than %d",
                    options_.padded ? word & kLengthMask : word, capacity_);
      break;
    case Failure::kMarkerWord:
      std::snprintf(reason, sizeof reason, "the header %08X %s", word,
                    word == kEndOfMediumWord ? "is an end-of-medium marker"
                    : word == kEraseGapWord  ? "is an erase-gap marker"
                    : ClassOf(word) == kPrivateMarkerClass
                        ? "is a private marker"
                    : ClassOf(word) == kBadClass ? "marks a bad-data record"
                                                 : "marks a private record");
      break;
    case Failure::kNoSuchClass:
      std::snprintf(reason, sizeof reason,
                    "the header %08X is no record, tape mark or marker", word);
      break;
    case Failure::kEndOfMedium:
      std::snprintf(reason, sizeof reason, "an end-of-medium marker");
      break;
  }
  std::snprintf(text, size, "byte %lld, record %lld: %s%s%s",
                static_cast<long long>(failure_.offset),
                static_cast<long long>(failure_.record), reason,
                failure_.try_padded ? "; try -p" : "",
                failure_.mid_image && !options_.recover
                    ? "; -r reads on past damage"
                    : "");
}

int64_t TapeImage::LengthOfImage() {
  Pass(UINT64_MAX);
  return end_offset_;
}

}  // namespace vormix
