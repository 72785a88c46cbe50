#include "tests/captured_output.h"

#include <fcntl.h>

#include <cstdlib>

namespace vormix {

CapturedOutput::CapturedOutput() {
  const int fd = ::open(dir_.File("output").c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  out_.reset(new Output(fd));
}

CapturedOutput::~CapturedOutput() { out_->Close(); }

std::string CapturedOutput::Text() {
  out_->Flush();
  return ReadFile(dir_.File("output"));
}

}  // namespace vormix
