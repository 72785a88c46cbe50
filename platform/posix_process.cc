#include <csignal>
#include <cstdlib>

#include "platform/process.h"

namespace vormix {

Arguments::Arguments(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) pointers_.push_back(argv[i]);
  pointers_.push_back(nullptr);
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void UseBinaryStandardStreams() {}

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace vormix
