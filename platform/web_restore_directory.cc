// The browser: restored files go into the zip that the page's worker
// writes (Module.vormixFiles), whose names are the directory's.
#include <emscripten.h>

#include <cerrno>

#include "platform/restore_directory.h"

namespace vormix {
namespace {

// A descriptor for the calls of written_file.h, or -1 when the zip holds
// name already.
EM_JS(int, web_create, (const char* name),
      { return Module.vormixFiles.create(UTF8ToString(name)); });
EM_JS(int, web_holds, (const char* name),
      { return Module.vormixFiles.holds(UTF8ToString(name)) ? 1 : 0; });

}  // namespace

RestoreDirectory::~RestoreDirectory() = default;

// The zip is the one directory there is: every path names it, and 0 is
// its handle.
int RestoreDirectory::Open(const char* /*path*/) {
  handle_ = 0;
  return 0;
}

// A name that the zip holds is refused (EEXIST) whether or not keep is
// given: a zip entry cannot be written again. The restore gives each file
// a name not given out before in the run, so this does not happen unless
// two names are one.
int RestoreDirectory::OpenFile(const char* name, bool /*keep*/,
                               const FileIdentity& /*image*/,
                               bool* regular) const {
  const int fd = web_create(name);
  if (fd < 0) {
    errno = EEXIST;
    return -1;
  }
  *regular = true;
  return fd;
}

bool RestoreDirectory::Holds(const char* name) const {
  return web_holds(name) != 0;
}

}  // namespace vormix
