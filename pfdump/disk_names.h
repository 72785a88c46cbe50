// The names that pfload gives the files it restores.
#ifndef VORMIX_PFDUMP_DISK_NAMES_H_
#define VORMIX_PFDUMP_DISK_NAMES_H_

#include <string>
#include <unordered_set>

#include "platform/system.h"

namespace vormix {

// The disk file name for a permanent-file name: the name with each
// directory separator "/" replaced by "_".
std::string DiskFileName(const char* name);

// diskName as a Windows file system takes it: each character that Windows
// refuses in a name (< > : " \ | ? * and the bytes 1 to 31) becomes "_";
// a reserved device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to
// COM9, LPT0 to LPT9, in any case), alone or before a dot, and with or
// without blanks after it, gets "_" right after it ("CON_", "AUX_.X",
// "NUL_ .A"); a name that ends in a dot or a blank gets "_" appended. The
// names that are no file's name (see RefusedDiskName) stay as they are.
std::string WindowsFileName(const std::string& diskName);

// The error number that restoring to diskName gives on every system when
// it is no file's name at all: ENOENT for the empty name, EISDIR for "."
// and ".." (the directory itself and its parent); 0 for any other name.
int RefusedDiskName(const std::string& diskName);

// The disk name for a permanent-file name: DiskFileName, then with
// windowsNames WindowsFileName.
std::string RestoredDiskName(const char* name, bool windowsNames);

// The disk names that one run has given out. With windowsNames, names
// that differ only in case are one name, as on Windows' file systems.
class DiskNames {
 public:
  explicit DiskNames(bool windowsNames = kWindowsFileNames)
      : caseless_(windowsNames) {}

  // The disk name that pfload gives the permanent file name when every
  // file before it was restored: RestoredDiskName, then Unused; given out
  // unless RefusedDiskName refuses it, as pfload creates no such file.
  std::string GiveOut(const char* name) {
    std::string diskName = Unused(RestoredDiskName(name, caseless_));
    if (RefusedDiskName(diskName) == 0) Add(diskName);
    return diskName;
  }

  // diskName when it has not been given out, otherwise the first of
  // diskName.1, diskName.2, ... that has not, and that refused (when not
  // null) has not given out either.
  std::string Unused(const std::string& diskName,
                     const DiskNames* refused = nullptr) const;

  void Add(const std::string& name) { given_.insert(Key(name)); }

 private:
  std::string Key(const std::string& name) const;
  bool Has(const std::string& name) const {
    return given_.count(Key(name)) != 0;
  }

  const bool caseless_;
  std::unordered_set<std::string> given_;  // as Key gives them
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_DISK_NAMES_H_
