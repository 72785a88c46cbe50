/*
 * Captures an Output in a scratch file, and converts text to the forms a terminal or a Windows
 * text stream gets. Text can be called repeatedly, between writes.
 */
#include "tests/captured_output.h"

#include <cstdlib>

#include "platform/test_support.h"
#include "platform/written_file.h"

namespace vormix {

CapturedOutput::CapturedOutput() : fd_(OpenForWriting(dir_.File("output"))) {
  if (fd_ < 0) std::abort();
  out_.reset(new Output(fd_));
}

CapturedOutput::~CapturedOutput() {
  out_.reset();
  CloseFile(fd_);
}

std::string CapturedOutput::Text() {
  out_->Flush();
  return ReadFile(dir_.File("output"));
}

std::string ShownOnTerminal(const std::string& bytes) {
  std::string shown;
  for (char byte : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and miss the range tests.
    const int c = static_cast<unsigned char>(byte);
    // 0x9b gives 0x5b, shown as M-^[.
    if (c >= 0x80 && c < 0xa0) {
      shown += "M-^";
      shown += static_cast<char>(c - 0x80 + 0x40);
    } else if (c == 0x7f) {
      shown += "^?";
    } else if (c < 0x20 && c != '\n' && c != '\t') {
      shown += '^';
      shown += static_cast<char>(c + 0x40);
    } else {
      shown += byte;
    }
  }
  return shown;
}

std::string WithCrLf(const std::string& text) {
  std::string crlf;
  for (char c : text) {
    // An existing CR LF becomes CR CR LF.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace vormix
