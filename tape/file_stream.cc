#include "tape/file_stream.h"

namespace vormix {

size_t FileStream::Read(uint8_t* into, size_t room) {
  const int64_t got = file_.Read(into, room);
  if (got >= 0) return static_cast<size_t>(got);
  read_error_ = static_cast<int>(-got);
  error_ = CannotReadTheImage(read_error_);
  return 0;
}

}  // namespace vormix
