// CapturedOutput: an Output that writes to a scratch file, so that a test
// can read back every byte that code under test has written to it.
#ifndef VORMIX_TESTS_CAPTURED_OUTPUT_H_
#define VORMIX_TESTS_CAPTURED_OUTPUT_H_

#include <memory>
#include <string>

#include "base/output.h"
#include "tests/scratch_dir.h"

namespace vormix {

class CapturedOutput {
 public:
  CapturedOutput();
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  Output& out() { return *out_; }

  // Everything written so far: flushes the Output, then reads the file.
  std::string Text();

 private:
  ScratchDir dir_;
  int fd_;  // the scratch file, closed once out_ has gone
  std::unique_ptr<Output> out_;
};

// bytes as a terminal gets them from vormix: each control byte (00-1F but
// line feed and tab, 7F, 80-9F) in the notation of "cat -v", ^[ or M-^[.
std::string ShownOnTerminal(const std::string& bytes);

// text with each line feed after a carriage return, as a text stream on
// Windows writes it.
std::string WithCrLf(const std::string& text);

}  // namespace vormix

#endif  // VORMIX_TESTS_CAPTURED_OUTPUT_H_
