// Signal handling: a flag set by the handler, read at safe points.
#include <signal.h>

#include <csignal>

#include "util/fatal_error.h"
#include "util/interrupt.h"

namespace brental {
namespace {

volatile std::sig_atomic_t g_pending_signal = 0;

extern "C" void record_signal(int signal_number) {
  g_pending_signal = signal_number;
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = record_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A signal ignored from the start stays ignored: nohup, or a shell
    // without job control that starts a background job, asked for that.
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
}

void ignore_broken_pipe() {
  std::signal(SIGPIPE, SIG_IGN);
}

int pending_interrupt() {
  return g_pending_signal;
}

void check_interrupt() {
  if (g_pending_signal != 0) throw interrupted_error(g_pending_signal);
}

}  // namespace brental
