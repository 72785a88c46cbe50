// The browser: nothing is written to a file. Standard output, standard
// error and each restored file are streams of the page's worker
// (Module.vormixFiles), which shows the first two and puts the others in
// the zip it is writing.
#include <emscripten.h>

#include <cerrno>

#include "platform/written_file.h"

namespace vormix {

const int kStandardOutput = 1;
const int kStandardError = 2;

namespace {

// Each returns what the worker's function of the same name does; the bytes
// are the program's memory, which the worker copies before it returns.
EM_JS(double, web_write, (int fd, const char* data, size_t n), {
  return Module.vormixFiles.write(fd, HEAPU8.subarray(data, data + n));
});
EM_JS(int, web_set_time, (int fd, double modified),
      { return Module.vormixFiles.setTime(fd, modified); });
EM_JS(int, web_close, (int fd), { return Module.vormixFiles.close(fd); });

}  // namespace

int64_t WriteToFile(int fd, const char* data, size_t n) {
  return static_cast<int64_t>(web_write(fd, data, n));
}

bool SetModificationTime(int fd, time_t modified) {
  return web_set_time(fd, static_cast<double>(modified)) == 0;
}

int CloseFile(int fd) { return web_close(fd); }

bool IsTerminal(int /*fd*/) { return false; }

}  // namespace vormix
