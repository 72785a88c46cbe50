#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/restore_directory.h"

namespace vormix {
namespace {

// A handle that serves to search the directory and to open names in it,
// and asks for no permission to read it.
#ifdef O_PATH
constexpr int kSearchOnly = O_PATH;
#else
constexpr int kSearchOnly = O_RDONLY;
#endif

int CloseKeepingErrno(int fd, int error) {
  ::close(fd);
  errno = error;
  return -1;
}

// Opens the file at name in dirFd for writing, or creates it, never
// through a symbolic link, and empties it if it is a regular file.
// O_NONBLOCK serves the open alone: a FIFO at the name with no reader then
// fails with ENXIO instead of waiting for one for ever; any file but a
// regular one (where the flag does nothing) is set back to blocking writes.
// The file is emptied only once it is known not to be the tape image
// itself (a name equal to the image's in the same directory, or a hard
// link to it).
int OpenExistingFile(int dirFd, const char* name, const FileIdentity& image,
                     bool* regular) {
  const int fd =
      ::openat(dirFd, name,
               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) return CloseKeepingErrno(fd, errno);
  const FileIdentity identity = {static_cast<uint64_t>(st.st_dev),
                                 static_cast<uint64_t>(st.st_ino), true};
  if (image.Matches(identity)) return CloseKeepingErrno(fd, EBUSY);
  *regular = S_ISREG(st.st_mode);
  if (*regular) {
    if (st.st_size != 0 && ::ftruncate(fd, 0) != 0) {
      return CloseKeepingErrno(fd, errno);
    }
    return fd;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return CloseKeepingErrno(fd, errno);
  }
  return fd;
}

}  // namespace

RestoreDirectory::~RestoreDirectory() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

int RestoreDirectory::Open(const char* path) {
  const int fd = ::open(path, kSearchOnly | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // A directory that cannot be searched takes no file: it is refused here,
  // as it is by a change into it.
  if (::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  handle_ = fd;
  return 0;
}

// A name not yet there is created with O_EXCL: the file is then new,
// regular and empty, and needs no system call more. A name that is there
// (unless keep refuses it) is opened as it is, by OpenExistingFile.
int RestoreDirectory::OpenFile(const char* name, bool keep,
                               const FileIdentity& image, bool* regular) const {
  const int dirFd = handle_ >= 0 ? static_cast<int>(handle_) : AT_FDCWD;
  const int fd = ::openat(
      dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || keep) {
    *regular = true;
    return fd;
  }
  return OpenExistingFile(dirFd, name, image, regular);
}

bool RestoreDirectory::Holds(const char* name) const {
  const int dirFd = handle_ >= 0 ? static_cast<int>(handle_) : AT_FDCWD;
  struct stat st;
  return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace vormix
