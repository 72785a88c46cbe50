// The browser: the image is the File that the user chose, which the
// page's worker holds (Module.vormixImage) and reads as a stream, a piece
// at a time as the reader asks for it, so that the File is never in
// memory whole. A read waits for its piece (emscripten's Asyncify).
#include <emscripten.h>

#include <cerrno>

#include "platform/read_only_file.h"

namespace vormix {
namespace {

// A handle of the File at path (1 and up), or 0 when the worker holds no
// File of that name.
EM_JS(int, web_image_open, (const char* path),
      { return Module.vormixImage.open(UTF8ToString(path)); });
// Copies up to n of the File's next bytes to data; returns how many, 0 at
// its end, or -1 when the File could not be read.
EM_ASYNC_JS(double, web_image_read, (int handle, void* data, size_t n), {
  const bytes = await Module.vormixImage.read(handle, n);
  if (!bytes) return -1;
  HEAPU8.set(bytes, data);
  return bytes.length;
});
EM_JS(void, web_image_close, (int handle),
      { Module.vormixImage.close(handle); });

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ > 0) web_image_close(static_cast<int>(handle_));
}

int ReadOnlyFile::Open(const char* path) {
  ++open_calls_;
  const int handle = web_image_open(path);
  if (handle == 0) return ENOENT;
  handle_ = handle;
  return 0;
}

// NOLINTNEXTLINE(readability-make-member-function-const): see the header.
int64_t ReadOnlyFile::Read(void* buffer, size_t n) {
  const double got = web_image_read(static_cast<int>(handle_), buffer, n);
  return got < 0 ? -EIO : static_cast<int64_t>(got);
}

}  // namespace vormix
