#include <windows.h>

#include <cerrno>

#include "platform/read_only_file.h"
#include "platform/windows_support.h"

namespace vormix {
namespace {

// ReadFile takes a 32-bit count.
constexpr size_t kLargestRead = size_t{1} << 30;

HANDLE HandleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ != -1) CloseHandle(HandleOf(handle_));
}

int ReadOnlyFile::Open(const char* path) {
  ++open_calls_;
  const std::wstring wide = Widen(path);
  // Windows refuses to open a directory as a file with "access denied":
  // the case is told apart first.
  if (IsDirectory(wide)) return EISDIR;
  const HANDLE h =
      CreateFileW(wide.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrorNumberOf(GetLastError());
  handle_ = reinterpret_cast<intptr_t>(h);
  identity_ = IdentityOf(h);
  return 0;
}

// NOLINTNEXTLINE(readability-make-member-function-const): see the header.
int64_t ReadOnlyFile::Read(void* buffer, size_t n) {
  DWORD got = 0;
  const DWORD ask = static_cast<DWORD>(n < kLargestRead ? n : kLargestRead);
  if (ReadFile(HandleOf(handle_), buffer, ask, &got, nullptr)) return got;
  const DWORD error = GetLastError();
  // A pipe whose writer has gone has come to its end.
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
  return -ErrorNumberOf(error);
}

}  // namespace vormix
