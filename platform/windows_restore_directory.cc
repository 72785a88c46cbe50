#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/restore_directory.h"
#include "platform/windows_support.h"

namespace vormix {
namespace {

HANDLE HandleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

int CloseKeepingErrno(HANDLE h, int error) {
  CloseHandle(h);
  errno = error;
  return -1;
}

// The error number for a failed open of path: Windows refuses a directory
// with "access denied", where POSIX says EISDIR.
int FailedOpen(const std::wstring& path) {
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED && IsDirectory(path)) return EISDIR;
  return ErrorNumberOf(error);
}

// A C library descriptor that owns h, for the calls of written_file.h.
int DescriptorOf(HANDLE h) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (fd < 0) return CloseKeepingErrno(h, EMFILE);
  return fd;
}

// Opens the file at path that is there already, never through a symbolic
// link or junction: FILE_FLAG_OPEN_REPARSE_POINT opens the link itself,
// which is then refused. The file is emptied only once it is known not to
// be the tape image.
int OpenExistingFile(const std::wstring& path, const FileIdentity& image,
                     bool* regular) {
  const HANDLE h = CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = FailedOpen(path);
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    return CloseKeepingErrno(h, ErrorNumberOf(GetLastError()));
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return CloseKeepingErrno(h, ELOOP);
  }
  if (image.Matches(IdentityOf(h))) return CloseKeepingErrno(h, EBUSY);
  *regular = GetFileType(h) == FILE_TYPE_DISK;
  const bool empty = info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
  if (*regular && !empty && !SetEndOfFile(h)) {
    return CloseKeepingErrno(h, ErrorNumberOf(GetLastError()));
  }
  return DescriptorOf(h);
}

}  // namespace

RestoreDirectory::~RestoreDirectory() {
  if (handle_ != -1) CloseHandle(HandleOf(handle_));
}

// The handle asks only to traverse the directory. It is shared for
// reading and writing but not for deleting, so that the directory cannot
// be renamed or removed, and its path then lead elsewhere, while the
// restore runs.
int RestoreDirectory::Open(const char* path) {
  const std::wstring wide = Widen(path);
  const HANDLE h =
      CreateFileW(wide.c_str(), FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrorNumberOf(GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(h);
    return ENOTDIR;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  path_ = wide;
  // "C:" names the current directory of drive C, which a separator would
  // change to its root.
  const wchar_t last = path_.empty() ? L':' : path_.back();
  if (last != L'\\' && last != L'/' && last != L':') path_ += L'\\';
  return 0;
}

// A name not yet there is created with CREATE_NEW: the file is then new,
// regular and empty. A name that is there (unless keep refuses it) is
// opened as it is, by OpenExistingFile.
int RestoreDirectory::OpenFile(const char* name, bool keep,
                               const FileIdentity& image, bool* regular) const {
  const std::wstring path = path_ + Widen(name);
  const HANDLE h = CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    *regular = true;
    return DescriptorOf(h);
  }
  const DWORD error = GetLastError();
  if (keep || (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)) {
    errno = FailedOpen(path);
    return -1;
  }
  return OpenExistingFile(path, image, regular);
}

bool RestoreDirectory::Holds(const char* name) const {
  const std::wstring path = path_ + Widen(name);
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace vormix
