// Test support that needs no built program: a scratch directory and the
// reading of files and directories, for unit and end-to-end tests alike.
#ifndef VORMIX_TESTS_SCRATCH_DIR_H_
#define VORMIX_TESTS_SCRATCH_DIR_H_

#include <string>
#include <vector>

namespace vormix {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes a directory at path; false when it cannot.
bool MakeDir(const std::string& path);

// The whole content of a file, or "<missing>" when it cannot be read.
std::string ReadFile(const std::string& path);

// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& path);

}  // namespace vormix

#endif  // VORMIX_TESTS_SCRATCH_DIR_H_
