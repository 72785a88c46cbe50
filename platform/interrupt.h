// Interrupts: Ctrl-C, and where the system has them SIGTERM and SIGHUP,
// caught so that a restore can stop between two writes, with every file
// before the one it was writing whole, instead of in the middle of one.
// The rest of the program sees only whether an interrupt was asked for.
#ifndef VORMIX_PLATFORM_INTERRUPT_H_
#define VORMIX_PLATFORM_INTERRUPT_H_

#include <csignal>

namespace vormix {

// From now on the interrupts are caught: each sets the flag below, and the
// process goes on. Without this call they end the process at once.
void CatchInterrupts();

// The number of the first interrupting signal caught (SIGINT for Ctrl-C),
// 0 before any. Set only by the handler that CatchInterrupts installs.
extern volatile std::sig_atomic_t g_interrupt_signal;

inline int InterruptSignal() { return g_interrupt_signal; }
inline bool InterruptRequested() { return g_interrupt_signal != 0; }

}  // namespace vormix

#endif  // VORMIX_PLATFORM_INTERRUPT_H_
