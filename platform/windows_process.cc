#include <windows.h>
// shellapi.h needs windows.h first.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "platform/windows_support.h"

// The C library's start-up never expands "*" and "?" in the arguments: a
// start-up that does (CRT_glob.o) would define this too, and fail the link.
extern "C" {
int _dowildcard = 0;  // NOLINT: the C library's own name
}

namespace vormix {

// argv is the C library's narrow view of the command line, in the ANSI
// code page; the words are taken again from the command line in UTF-16.
Arguments::Arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words != nullptr) {
    for (int i = 0; i < count; ++i) words_.push_back(Narrow(words[i]));
    LocalFree(words);
  }
  for (const std::string& word : words_) pointers_.push_back(word.c_str());
  pointers_.push_back(nullptr);
}

std::string EnvironmentValue(const char* name) {
  const wchar_t* value = _wgetenv(Widen(name).c_str());
  return value != nullptr ? Narrow(value) : "";
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// A write to a pipe whose reader has gone fails with ERROR_NO_DATA, and no
// signal ends the process.
void IgnoreWriteSignals() {}

}  // namespace vormix
