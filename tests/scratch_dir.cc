/*
 * Does the tests' file work through std::filesystem, with paths and names as UTF-8 strings; a
 * scratch directory that cannot be made aborts the program, while other filesystem errors show at
 * most in the result.
 */
#include "tests/scratch_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace vormix {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) { return fs::u8path(utf8); }

}  // namespace

// A name of its own under the temporary directory ($TMPDIR, or /tmp; on
// Windows %TMP%), open to its owner alone.
ScratchDir::ScratchDir() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) std::abort();
  std::random_device seed;
  std::mt19937 generator(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path =
        base / ("vormix-test-" + std::to_string(generator() % 1000000000));
    // False also when the name is already taken, so an existing directory is not adopted; the next
    // attempt draws another number.
    if (fs::create_directory(path, error)) {
      fs::permissions(path, fs::perms::owner_all, error);
      path_ = path.u8string();
      return;
    }
  }
  std::abort();
}

ScratchDir::~ScratchDir() {
  std::error_code error;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(PathOf(path_), error);
}

bool MakeDir(const std::string& path) {
  std::error_code error;
  return fs::create_directory(PathOf(path), error);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream content;
  // An empty file inserts nothing and sets content's failbit, yet str() still returns "", not
  // "<missing>".
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  // A directory that cannot be opened yields no names, the same as an empty one.
  for (fs::directory_iterator entry(PathOf(path), error), end;
       !error && entry != end; entry.increment(error)) {
    names.push_back(entry->path().filename().u8string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vormix
