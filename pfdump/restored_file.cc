#include "pfdump/restored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vormix {
namespace {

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
// link to it). Sets *regular when the file is a regular one. Returns -1,
// with errno set, on failure.
int OpenExistingFile(int dirFd, const char* name, FileIdentity image,
                     bool* regular) {
  const int fd =
      ::openat(dirFd, name,
               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) return CloseKeepingErrno(fd, errno);
  if (image.Matches(st)) return CloseKeepingErrno(fd, EBUSY);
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

// Opens name in dirFd for writing, created or emptied (with keep: only
// created), never through a symbolic link; sets *regular when the file is
// a regular one. Returns -1, with errno set, on failure.
//
// A name not yet there is created with O_EXCL: the file is then new,
// regular and empty, and needs no system call more. A name that is there
// (unless keep refuses it) is opened as it is, by OpenExistingFile.
int CreateDiskFile(int dirFd, const char* name, bool keep, FileIdentity image,
                   bool* regular) {
  const int fd = ::openat(
      dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || keep) {
    *regular = true;
    return fd;
  }
  return OpenExistingFile(dirFd, name, image, regular);
}

}  // namespace

FileIdentity ImageIdentity(const TapeImage& tape, const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0 || !tape.IsImageFile(st)) return {};
  return {st.st_dev, st.st_ino};
}

std::string DiskFileName(const char* name) {
  std::string diskName(name);
  for (char& c : diskName) {
    if (c == '/') c = '_';
  }
  return diskName;
}

RestoredFile::RestoredFile(int dirFd, const std::string& diskName, bool keep,
                           FileIdentity image, Output& messages)
    : disk_name_(diskName), messages_(messages) {
  fd_ = CreateDiskFile(dirFd, disk_name_.c_str(), keep, image, &regular_);
  if (fd_ < 0) {
    messages_.Printf("*** Error: cannot create %s: error %d\n",
                     disk_name_.c_str(), errno);
    return;
  }
  file_.emplace(fd_);
}

RestoredFile::~RestoredFile() {
  if (fd_ >= 0) Close(nullptr);
}

bool RestoredFile::Close(const time_t* modified) {
  if (fd_ < 0) return false;
  int error = file_->Flush();
  if (error == 0 && modified != nullptr && regular_) {
    // The time is a courtesy to the reader of the directory: a file system
    // that refuses it still holds every byte, so a refusal is not
    // reported.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
    ::futimens(fd_, times);
  }
  file_.reset();
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0) return true;
  messages_.Printf("*** Error: cannot write %s: error %d\n", disk_name_.c_str(),
                   error);
  return false;
}

}  // namespace vormix
