#include <csignal>

#include "platform/interrupt.h"

namespace vormix {

volatile std::sig_atomic_t g_interrupt_signal = 0;

namespace {

extern "C" void OnInterrupt(int signal) {
  if (g_interrupt_signal == 0) g_interrupt_signal = signal;
}

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  // A read or write that the signal interrupts is finished, not failed:
  // the restore stops after it.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kInterrupts) sigaddset(&action.sa_mask, signal);
  for (int signal : kInterrupts) sigaction(signal, &action, nullptr);
}

}  // namespace vormix
