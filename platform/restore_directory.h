// RestoreDirectory: the directory that restored files are created in.
//
// It is opened for searching alone, so a directory that may be written and
// searched but not listed serves, as it does for a program started in it.
// Every file is opened by its name inside the directory, never through a
// symbolic link (or, on Windows, a junction) at that name.
#ifndef VORMIX_PLATFORM_RESTORE_DIRECTORY_H_
#define VORMIX_PLATFORM_RESTORE_DIRECTORY_H_

#include <cstdint>
#include <string>

#include "platform/file_identity.h"

namespace vormix {

class RestoreDirectory {
 public:
  // The current directory, until Open.
  RestoreDirectory() = default;
  ~RestoreDirectory();
  RestoreDirectory(const RestoreDirectory&) = delete;
  RestoreDirectory& operator=(const RestoreDirectory&) = delete;

  // Opens the directory at path (UTF-8). Returns 0, or the C library's
  // error number: ENOENT, ENOTDIR, or EACCES for a directory that cannot
  // be searched.
  int Open(const char* path);

  // Opens the file name in the directory for writing. A name not there is
  // created; with keep, a name that is there is refused (EEXIST). Otherwise
  // the file there is opened as it is: refused (EBUSY) when it is the file
  // image, emptied when it is a regular file. A FIFO with no reader is
  // refused (ENXIO) rather than waited on. Sets *regular when the file is a
  // regular one. Returns a descriptor for the calls of written_file.h, or
  // -1 with errno set.
  int OpenFile(const char* name, bool keep, const FileIdentity& image,
               bool* regular) const;

  // True when something (a file, a directory, a link) stands at name.
  bool Holds(const char* name) const;

 private:
  intptr_t handle_ = -1;  // -1: the current directory
  std::wstring path_;     // Windows: the path, ending in a separator
};

}  // namespace vormix

#endif  // VORMIX_PLATFORM_RESTORE_DIRECTORY_H_
