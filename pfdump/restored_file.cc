#include "pfdump/restored_file.h"

#include <cerrno>

#include "pfdump/disk_names.h"
#include "platform/written_file.h"

namespace vormix {

RestoredFile::RestoredFile(const RestoreDirectory& directory,
                           const std::string& diskName, bool keep,
                           const FileIdentity& image, DumpReport& report)
    : disk_name_(diskName), report_(report) {
  const int refused = RefusedDiskName(disk_name_);
  if (refused == 0) {
    fd_ = directory.OpenFile(disk_name_.c_str(), keep, image, &regular_);
  }
  if (fd_ < 0) {
    report_.Failed("create", disk_name_, refused != 0 ? refused : errno);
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
  written_ = file_->bytes_written();
  if (error == 0 && modified != nullptr && regular_) {
    // The time is a courtesy to the reader of the directory: a file system
    // that refuses it still holds every byte, so a refusal is not
    // reported.
    SetModificationTime(fd_, *modified);
  }
  file_.reset();
  const int closed = CloseFile(fd_);
  if (error == 0) error = closed;
  fd_ = -1;
  if (error == 0) return true;
  report_.Failed("write", disk_name_, error);
  return false;
}

}  // namespace vormix
