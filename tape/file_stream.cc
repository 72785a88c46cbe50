/*
 * Turns the file's signed count into ByteStream's, where 0 ends the stream.
 */
#include "tape/file_stream.h"

namespace vormix {

size_t FileStream::Read(uint8_t* into, size_t room) {
  const int64_t got = file_.Read(into, room);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

}  // namespace vormix
