#include "tape/tape_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vormix {
namespace {

// Large enough that a whole image costs few system calls, small enough
// that the buffer stays in the core's own cache beside the output buffer,
// between the kernel's copy into it and the copy of each record out of it.
constexpr size_t kStreamBufferSize = 128 << 10;

uint32_t LittleEndian32(const uint8_t* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
         uint32_t{b[3]} << 24;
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
  stream_ = PageArray<uint8_t>(kStreamBufferSize);
  return 0;
}

bool TapeImage::Refill() {
  stream_pos_ = stream_end_ = 0;
  for (;;) {
    ssize_t got = ::read(fd_, stream_.get(), kStreamBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // the end of the image, or a read error
    stream_end_ = static_cast<size_t>(got);
    return true;
  }
}

size_t TapeImage::Read(uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (stream_pos_ == stream_end_ && !Refill()) break;
    size_t take = stream_end_ - stream_pos_;
    if (take > n - done) take = n - done;
    std::memcpy(out + done, stream_.get() + stream_pos_, take);
    stream_pos_ += take;
    done += take;
  }
  return done;
}

int TapeImage::ReadRecord(uint8_t* buffer, int32_t capacity, int32_t* length) {
  *length = 0;
  uint8_t frame[4];
  if (Read(frame, 4) < 4) return kEndOfImage;  // a short header ends the image
  const uint32_t header = LittleEndian32(frame);
  if (header > static_cast<uint32_t>(capacity)) return kRecordTooLong;
  if (header == 0) return kRecordRead;  // a tape mark

  const size_t got = Read(buffer, header);
  *length = static_cast<int32_t>(got);
  if (got == 0) return kNoData;
  if (Read(frame, 4) < 4) return kNoTrailer;
  const uint32_t trailer = LittleEndian32(frame);
  if (trailer == header) return kRecordRead;
  messages_.Printf("*** Error: header len=%d; trailer byte len=%d\n",
                   static_cast<int32_t>(header), static_cast<int32_t>(trailer));
  return kTrailerMismatch;
}

}  // namespace vormix
