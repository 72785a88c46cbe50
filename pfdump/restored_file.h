// RestoredFile: one disk file being restored, in a given directory.
//
// The file is created under its disk name in the directory: a symbolic
// link at that name is never followed, and a FIFO there with no reader is
// refused rather than waited on. The tape image being read is never
// replaced: its name gives EBUSY. A file that cannot be created, or whose
// writes fail, is reported once to the action's report; what could not be
// written is dropped.
#ifndef VORMIX_PFDUMP_RESTORED_FILE_H_
#define VORMIX_PFDUMP_RESTORED_FILE_H_

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "base/output.h"
#include "pfdump/dump_report.h"
#include "platform/file_identity.h"
#include "platform/restore_directory.h"

namespace vormix {

class RestoredFile {
 public:
  // Creates diskName in directory, or empties the regular file there,
  // unless that is the file image; with keep, any existing name is refused
  // (EEXIST). A failure is reported as report.Failed("create", ...).
  RestoredFile(const RestoreDirectory& directory, const std::string& diskName,
               bool keep, const FileIdentity& image, DumpReport& report);
  // Closes the file as Close(nullptr) does, when Close has not: it keeps
  // the time of its last write, and a failed write is still reported.
  ~RestoredFile();
  RestoredFile(const RestoredFile&) = delete;
  RestoredFile& operator=(const RestoredFile&) = delete;

  // Where the file's bytes go; null when it could not be created, or once
  // it is closed.
  Output* output() { return file_ ? &*file_ : nullptr; }

  // Writes out the file and closes it; a regular file then takes modified
  // (when not null) as its modification time, after its last write.
  // Returns true when the file was created and every byte of it written;
  // otherwise reports Failed("write", ...). A second
  // Close does nothing and returns false.
  bool Close(const time_t* modified);

  // The bytes that reached the file: after Close, what it holds, which a
  // failed write leaves short of what was given.
  int64_t bytes_written() const { return written_; }

 private:
  std::string disk_name_;
  DumpReport& report_;
  int fd_ = -1;  // -1 when the file could not be created, or is closed
  bool regular_ = false;
  int64_t written_ = 0;
  std::optional<Output> file_;  // on fd_, while it is open
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_RESTORED_FILE_H_
