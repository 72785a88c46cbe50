/*
 * Keeps argv's own pointers with a null after them, and ignores two signals so that failed writes
 * return EPIPE or EFBIG.
 */
#include <csignal>

#include "platform/process.h"

namespace vormix {

Arguments::Arguments(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) pointers_.push_back(argv[i]);
  pointers_.push_back(nullptr);
}

void UseBinaryStandardStreams() {}

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace vormix
