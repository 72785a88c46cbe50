// FileIdentity: which file an open handle is, so that two names of one
// file can be told from two files: the device and inode number on POSIX,
// the volume serial number and file index on Windows.
#ifndef VORMIX_PLATFORM_FILE_IDENTITY_H_
#define VORMIX_PLATFORM_FILE_IDENTITY_H_

#include <cstdint>

namespace vormix {

// A default FileIdentity stands for no file at all and matches none.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool known = false;

  bool Matches(const FileIdentity& other) const {
    return known && other.known && volume == other.volume &&
           index == other.index;
  }
};

}  // namespace vormix

#endif  // VORMIX_PLATFORM_FILE_IDENTITY_H_
