/*
 * Makes the disk name of a permanent file: slashes become underscores, then, where asked, the
 * Windows rules are applied, and a name already taken gets a number. The first steps are pure
 * string functions; only the numbering depends on the names a DiskNames object holds, which it
 * compares through Key.
 */
#include "pfdump/disk_names.h"

#include <cstring>

namespace vormix {
namespace {

bool RefusedByWindows(unsigned char c) {
  // strchr also finds the string's closing NUL, so a zero byte counts as refused.
  return (c >= 1 && c <= 31) || std::strchr("<>:\"\\|?*", c) != nullptr;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the len characters at name are a device name of Windows.
bool IsDeviceName(const char* name, size_t len) {
  char upper[5] = {};
  if (len < 3 || len > 4) return false;
  for (size_t i = 0; i < len; ++i) upper[i] = Upper(name[i]);
  if (len == 3) {
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
      if (std::strcmp(upper, device) == 0) return true;
    }
    return false;
  }
  const bool numbered =
      std::strncmp(upper, "COM", 3) == 0 || std::strncmp(upper, "LPT", 3) == 0;
  return numbered && upper[3] >= '1' && upper[3] <= '9';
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
  std::string name = diskName;
  for (char& c : name) {
    if (RefusedByWindows(static_cast<unsigned char>(c))) c = '_';
  }
  const size_t stem = name.find('.');
  // Only the part before the first dot is tested: "AUX.X" has stem 3 and becomes "AUX_.X".
  if (IsDeviceName(name.c_str(),
                   stem == std::string::npos ? name.size() : stem)) {
    name.insert(stem == std::string::npos ? name.size() : stem, "_");
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) name += '_';
  return name;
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
