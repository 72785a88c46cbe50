#include <csignal>

#include "platform/interrupt.h"

namespace vormix {

volatile std::sig_atomic_t g_interrupt_signal = 0;

namespace {

// The C run-time calls it for Ctrl-C (SIGINT) and for SIGTERM; for
// SIGINT, on a thread of its own, so it only sets the flag.
extern "C" void OnInterrupt(int signal) {
  if (g_interrupt_signal == 0) g_interrupt_signal = signal;
}

}  // namespace

void CatchInterrupts() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

}  // namespace vormix
