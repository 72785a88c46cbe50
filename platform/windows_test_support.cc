#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/test_support.h"
#include "platform/windows_support.h"

namespace vormix {
namespace {

// word as the C library's start-up splits a command line: quoted when it
// is empty or holds a blank or a quote, each quote and the backslashes
// before it escaped.
std::wstring Quoted(const std::wstring& word) {
  // Backslashes alone need no quoting: they are literal unless a quote follows them.
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
    return word;
  }
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three: two stand for the backslash, the third escapes
    // the quote. Before any other character the count stays as it was.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled, or the last would escape the closing quote.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// The TRUE in inherit lets the child use the handle; without it the standard streams set in
// RunProcess would mean nothing there.
HANDLE OpenInherited(const std::string& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(Widen(path.c_str()).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// While it lives, the process's environment holds the variables given,
// which a process it starts inherits; the destructor puts back what they
// were.
class SetEnvironment {
 public:
  explicit SetEnvironment(
      const std::vector<std::pair<std::string, std::string>>& variables) {
    for (const auto& [name, value] : variables) {
      Saved saved{Widen(name.c_str()), L"", false};
      const DWORD size =
          GetEnvironmentVariableW(saved.name.c_str(), nullptr, 0);
      if (size > 0) {
        saved.value.resize(size);
        saved.was_set = GetEnvironmentVariableW(saved.name.c_str(),
                                                &saved.value[0], size) < size;
        saved.value.resize(size - 1);
      }
      SetEnvironmentVariableW(saved.name.c_str(), Widen(value.c_str()).c_str());
      saved_.push_back(saved);
    }
  }
  ~SetEnvironment() {
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
      SetEnvironmentVariableW(saved->name.c_str(),
                              saved->was_set ? saved->value.c_str() : nullptr);
    }
  }
  SetEnvironment(const SetEnvironment&) = delete;
  SetEnvironment& operator=(const SetEnvironment&) = delete;

 private:
  struct Saved {
    std::wstring name;
    std::wstring value;
    bool was_set;
  };
  std::vector<Saved> saved_;
};

}  // namespace

int RunProcess(const std::vector<std::string>& command,
               const ProcessOptions& options) {
  std::wstring line;
  for (const std::string& word : command) {
    if (!line.empty()) line += L' ';
    line += Quoted(Widen(word.c_str()));
  }
  const HANDLE in = OpenInherited("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = INVALID_HANDLE_VALUE;
  if (options.stdout_unread) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE reader = INVALID_HANDLE_VALUE;
    if (CreatePipe(&reader, &out, &inherit, 0)) CloseHandle(reader);
  } else {
    out = OpenInherited(options.stdout_path, GENERIC_WRITE, CREATE_ALWAYS);
  }
  const HANDLE err =
      OpenInherited(options.stderr_path, GENERIC_WRITE, CREATE_ALWAYS);
  int status = -1;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
      err != INVALID_HANDLE_VALUE) {
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION process = {};
    const std::wstring cwd = Widen(options.cwd.c_str());
    const SetEnvironment environment(options.environment);
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                       cwd.empty() ? nullptr : cwd.c_str(), &start, &process)) {
      WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      if (GetExitCodeProcess(process.hProcess, &code)) {
        status = static_cast<int>(code);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  for (HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  return status;
}

// Binary mode keeps a line feed from being written as a carriage return and line feed.
int OpenForWriting(const std::string& path) {
  return _wopen(Widen(path.c_str()).c_str(),
                _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                _S_IREAD | _S_IWRITE);
}

bool MakeFifo(const std::string& /*path*/) { return false; }

int FileWhoseReadFails(std::string* /*path*/) { return 0; }

bool RunsPrivileged() { return false; }

// A failed lookup gives -1, which is also the value for the last second before 1970.
time_t ModificationTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path.c_str()).c_str(), GetFileExInfoStandard,
                            &data)) {
    return -1;
  }
  return TimeOf(data.ftLastWriteTime);
}

// Share mode 0 makes other opens for reading fail with a sharing violation, which ErrorNumberOf
// turns into EACCES, for as long as the handle is held. made_ stays false if the file cannot be
// opened.
Unreadable::Unreadable(const std::string& path) : path_(path) {
  const HANDLE h = CreateFileW(Widen(path.c_str()).c_str(), GENERIC_READ, 0,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  made_ = h != INVALID_HANDLE_VALUE;
  if (made_) handle_ = reinterpret_cast<intptr_t>(h);
}

Unreadable::~Unreadable() {
  if (made_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// The reparse point flag sets the time of a symbolic link itself, not of its target. The null
// arguments leave the creation and access times alone.
bool SetModificationTime(const std::string& path, time_t modified) {
  const HANDLE h = CreateFileW(
      Widen(path.c_str()).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const FILETIME time = FileTimeOf(modified);
  const bool set = SetFileTime(h, nullptr, nullptr, &time) != 0;
  CloseHandle(h);
  return set;
}

FifoReadOnce::FifoReadOnce(const std::string& /*path*/) {}

FifoReadOnce::~FifoReadOnce() = default;

bool MakeUnwaitingPipe(int /*ends*/[2], size_t /*capacity*/) { return false; }

// The C library hands out the lowest free descriptor, so opening and closing one tells which
// number comes next, until another is opened or closed.
int NextDescriptor() {
  const int fd = _open("NUL", _O_RDONLY);
  _close(fd);
  return fd;
}

bool IsOpenDescriptor(int fd) { return _get_osfhandle(fd) != -1; }

FileSizeLimit::FileSizeLimit(uint64_t /*bytes*/) {}

FileSizeLimit::~FileSizeLimit() = default;

GuardedBytes::GuardedBytes(const uint8_t* bytes, size_t n) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  // Whole pages for the bytes, then one for the guard: with 4096-byte pages, n = 10 gives 8192,
  // and n = 0 gives the guard page alone.
  size_ = (n + page - 1) / page * page + page;
  base_ = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, size_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (base_ == nullptr) std::abort();
  uint8_t* guard = base_ + size_ - page;
  DWORD old = 0;
  if (!VirtualProtect(guard, page, PAGE_NOACCESS, &old)) std::abort();
  // The bytes end right at the guard page, so reading even one past them faults. For n = 10 they
  // start at offset 4086, so data_ has no particular alignment.
  data_ = guard - n;
  std::copy(bytes, bytes + n, data_);
}

// MEM_RELEASE frees the whole reservation, guard included, and requires the size to be 0.
GuardedBytes::~GuardedBytes() { VirtualFree(base_, 0, MEM_RELEASE); }

}  // namespace vormix
