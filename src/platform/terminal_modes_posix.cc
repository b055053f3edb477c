#include "platform/terminal_modes_posix.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace brental {
namespace {

// Where the signal handlers can reach them. The modes are fixed before the
// handlers are installed; only the index of the mode in force changes.
int g_fd = -1;
struct termios g_modes[3];
volatile std::sig_atomic_t g_mode = static_cast<int>(TerminalMode::found);
volatile std::sig_atomic_t g_continues = 0;

struct sigaction g_previous_stop, g_previous_continue;
std::terminate_handler g_previous_terminate = nullptr;

constexpr int kFound = static_cast<int>(TerminalMode::found);

// Only the foreground may change the terminal; a background job that tried
// would be stopped (SIGTTOU), and the mode is the shell's then anyway.
void apply(int mode) {
  if (::tcgetpgrp(g_fd) != ::getpgrp()) return;
  // TCSANOW keeps what was typed ahead.
  ::tcsetattr(g_fd, TCSANOW, &g_modes[mode]);
}

extern "C" void on_continue(int) {
  const int saved_errno = errno;
  g_continues = g_continues + 1;
  if (g_mode != kFound) apply(g_mode);
  errno = saved_errno;
}

extern "C" void on_stop(int signal_number) {
  const int saved_errno = errno;
  if (g_mode != kFound) apply(kFound);
  // Stop as the default action would, with the signal raised again: it is
  // held while this handler runs and taken when it is let through.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction ours {};
  ::sigaction(signal_number, &default_action, &ours);
  ::raise(signal_number);
  sigset_t stop_only, previous_mask;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &stop_only, &previous_mask);
  // Continued (fg): the handler is ours again; on_continue set the mode.
  ::sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  ::sigaction(signal_number, &ours, nullptr);
  errno = saved_errno;
}

// An exception that nothing caught ends the program without unwinding: the
// terminal must not stay without its echo.
[[noreturn]] void on_terminate() {
  apply(kFound);
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

void install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  ::sigaction(signal_number, nullptr, previous);
  // An ignored Ctrl-Z (a shell without job control) stays ignored.
  if (previous->sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

TerminalModes::TerminalModes(int fd) {
  struct termios found {};
  if (::isatty(fd) != 1 || ::tcgetattr(fd, &found) != 0) return;
  is_terminal_ = true;
  g_fd = fd;
  g_mode = kFound;
  struct termios quiet = found;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  struct termios key = quiet;
  key.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  key.c_cc[VMIN] = 1;
  key.c_cc[VTIME] = 0;
  g_modes[kFound] = found;
  g_modes[static_cast<int>(TerminalMode::quiet)] = quiet;
  g_modes[static_cast<int>(TerminalMode::key)] = key;
  install(SIGTSTP, on_stop, &g_previous_stop);
  install(SIGCONT, on_continue, &g_previous_continue);
  g_previous_terminate = std::set_terminate(on_terminate);
}

TerminalModes::~TerminalModes() {
  if (!is_terminal_) return;
  set(TerminalMode::found);
  ::sigaction(SIGTSTP, &g_previous_stop, nullptr);
  ::sigaction(SIGCONT, &g_previous_continue, nullptr);
  std::set_terminate(g_previous_terminate);
}

const struct termios& TerminalModes::found() const {
  return g_modes[kFound];
}

int TerminalModes::continue_count() const {
  return g_continues;
}

bool TerminalModes::in_foreground() const {
  return is_terminal_ && ::tcgetpgrp(g_fd) == ::getpgrp();
}

void TerminalModes::set(TerminalMode mode) {
  if (!is_terminal_ || g_mode == static_cast<int>(mode)) return;
  // The index first: a Ctrl-Z between the two lines then still finds the
  // mode that fg must bring back.
  g_mode = static_cast<int>(mode);
  apply(g_mode);
}

}  // namespace brental
