// Signal handling: a flag set by the handler, read at safe points.
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <csignal>

#include "util/fatal_error.h"
#include "util/interrupt.h"

namespace brental {
namespace {

// Atomic, not only volatile: the counting reads it on the thread that keeps
// the headers too. Lock-free, so the handler may set it.
std::atomic<int> g_pending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The signals whose handler is ours, not those left ignored.
sigset_t g_handled_signals;

extern "C" void record_signal(int signal_number) {
  g_pending_signal = signal_number;
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = record_signal;
  sigemptyset(&action.sa_mask);
  sigemptyset(&g_handled_signals);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A signal ignored from the start stays ignored: nohup, or a shell
    // without job control that starts a background job, asked for that.
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN && sigaction(signal_number, &action, nullptr) == 0) {
      sigaddset(&g_handled_signals, signal_number);
    }
  }
}

void ignore_broken_pipe() {
  std::signal(SIGPIPE, SIG_IGN);
}

int pending_interrupt() {
  return g_pending_signal;
}

void sleep_unless_interrupted(int milliseconds) {
  struct timespec pause {};
  pause.tv_sec = milliseconds / 1000;
  pause.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // The signals are blocked and taken from the kernel's queue, rather than
  // left to the handler: a handler run under a sanitizer is deferred, and a
  // signal met in a plain sleep could be noticed late or never.
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &g_handled_signals, &previous);
  if (g_pending_signal == 0) {
    const int taken = sigtimedwait(&g_handled_signals, nullptr, &pause);
    if (taken > 0) g_pending_signal = taken;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void check_interrupt() {
  if (g_pending_signal != 0) throw interrupted_error(g_pending_signal);
}

}  // namespace brental
