// RestoredFile: one disk file being restored, in a given directory.
//
// The file is created under a name made safe for the directory: every "/"
// becomes "_", a symbolic link at that name is never followed, and a FIFO
// there with no reader is refused rather than waited on. The tape image
// being read is never replaced: its name gives EBUSY. A file
// that cannot be created, or whose writes fail, is reported once on the
// message output; what could not be written is dropped.
#ifndef VORMIX_PFDUMP_RESTORED_FILE_H_
#define VORMIX_PFDUMP_RESTORED_FILE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "tape/output.h"
#include "tape/six_bit.h"
#include "tape/tape_image.h"

namespace vormix {

// The disk file name for a permanent-file name: the name with each
// directory separator replaced by "_".
std::string DiskFileName(const char* name);

class RestoredFile {
 public:
  // Creates (or empties) DiskFileName(name) in dirFd, unless that is the
  // file of tape. On failure prints "*** Error: cannot create %s: error
  // %d\n" on messages.
  RestoredFile(int dirFd, const char* name, const TapeImage& tape,
               Output& messages);
  RestoredFile(const RestoredFile&) = delete;
  RestoredFile& operator=(const RestoredFile&) = delete;

  // Appends each word as 8 bytes, least significant byte first.
  void WriteWords(const Word60* words, int32_t count);

  // Closes the file. Returns true when it was created and every byte of it
  // written; on a failed write prints "*** Error: cannot write %s: error
  // %d\n" unless that was already printed.
  bool Close();

 private:
  void ReportWriteError();

  std::string disk_name_;
  Output& messages_;
  std::optional<Output> file_;  // empty when the file could not be created
  bool write_error_reported_ = false;
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_RESTORED_FILE_H_
