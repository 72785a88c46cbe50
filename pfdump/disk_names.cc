#include "pfdump/disk_names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace vormix {
namespace {

bool RefusedByWindows(unsigned char c) {
  // strchr also finds the string's closing NUL, so a zero byte counts as refused.
  return (c >= 1 && c <= 31) || std::strchr("<>:\"\\|?*", c) != nullptr;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length of the device name of Windows that name's part before its
// first dot is, less the blanks that end that part (Windows takes
// "NUL .A" for NUL as it takes "NUL.A"), or 0.
size_t DeviceNameLength(const std::string& name) {
  size_t len = std::min(name.find('.'), name.size());
  while (len > 0 && name[len - 1] == ' ') --len;
  std::string upper = name.substr(0, len);
  for (char& c : upper) c = Upper(c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return len;
  }
  const bool numbered = len == 4 && (upper.compare(0, 3, "COM") == 0 ||
                                     upper.compare(0, 3, "LPT") == 0);
  return numbered && upper[3] >= '0' && upper[3] <= '9' ? len : 0;
}

bool IsNoFileName(const std::string& name) {
  return name.empty() || name == "." || name == "..";
}

}  // namespace

std::string DiskFileName(const char* name) {
  std::string diskName(name);
  for (char& c : diskName) {
    if (c == '/') c = '_';
  }
  return diskName;
}

std::string WindowsFileName(const std::string& diskName) {
  if (IsNoFileName(diskName)) return diskName;
  std::string name = diskName;
  for (char& c : name) {
    if (RefusedByWindows(static_cast<unsigned char>(c))) c = '_';
  }
  const size_t device = DeviceNameLength(name);
  if (device > 0) name.insert(device, "_");
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) name += '_';
  return name;
}

int RefusedDiskName(const std::string& diskName) {
  if (diskName.empty()) return ENOENT;
  return IsNoFileName(diskName) ? EISDIR : 0;
}

std::string RestoredDiskName(const char* name, bool windowsNames) {
  std::string diskName = DiskFileName(name);
  return windowsNames ? WindowsFileName(diskName) : diskName;
}

std::string DiskNames::Unused(const std::string& diskName,
                              const DiskNames* refused) const {
  if (!Has(diskName)) return diskName;
  for (int n = 1;; ++n) {
    std::string unused = diskName + "." + std::to_string(n);
    // refused is asked about the numbered names only, not about diskName itself.
    if (!Has(unused) && (refused == nullptr || !refused->Has(unused))) {
      return unused;
    }
  }
}

// Add and Has both pass through here, so "Pf" and "pF" meet as "PF"; Unused still returns the
// caller's spelling.
std::string DiskNames::Key(const std::string& name) const {
  if (!caseless_) return name;
  std::string key = name;
  for (char& c : key) c = Upper(c);
  return key;
}

}  // namespace vormix
