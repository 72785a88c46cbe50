// FileStream: the bytes of an image file, read as they are.
#ifndef VORMIX_TAPE_FILE_STREAM_H_
#define VORMIX_TAPE_FILE_STREAM_H_

#include <string>

#include "platform/file_identity.h"
#include "platform/read_only_file.h"
#include "tape/byte_source.h"

namespace vormix {

class FileStream : public ByteStream {
 public:
  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Opens path for reading. Returns 0, or the error number of the failed
  // open; a directory gives EISDIR.
  int Open(const char* path) { return file_.Open(path); }

  // A read error ends the stream, and is kept: error() and read_error()
  // then tell it, so that it is never taken for the image's end.
  size_t Read(uint8_t* into, size_t room) override;
  const char* error() const override {
    return read_error_ != 0 ? error_.c_str() : nullptr;
  }
  int read_error() const override { return read_error_; }

  // The identity of the open file.
  FileIdentity Identity() const { return file_.Identity(); }

 private:
  ReadOnlyFile file_;
  int read_error_ = 0;
  std::string error_;  // CannotReadTheImage(read_error_)
};

}  // namespace vormix

#endif  // VORMIX_TAPE_FILE_STREAM_H_
