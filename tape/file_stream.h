// FileStream: the bytes of an image file, read with read(2).
#ifndef VORMIX_TAPE_FILE_STREAM_H_
#define VORMIX_TAPE_FILE_STREAM_H_

#include <sys/stat.h>

#include "tape/byte_source.h"

namespace vormix {

class FileStream : public ByteStream {
 public:
  FileStream() = default;
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Opens path for reading. Returns 0, or the error number of the failed
  // open; a directory gives EISDIR.
  int Open(const char* path);

  // A read error ends the stream as its end does: the image is read as
  // far as it could be.
  size_t Read(uint8_t* into, size_t room) override;

  // True when st describes the open file itself.
  bool IsSameFile(const struct stat& st) const {
    return fd_ >= 0 && st.st_dev == dev_ && st.st_ino == ino_;
  }

 private:
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_FILE_STREAM_H_
