// Ctrl-C, Ctrl-\ and termination signals.
//
// The handler only records the signal; the program notices it at safe
// points (waiting for a key, for the archiver, between messages) and unwinds
// to main() like a fatal error, so the terminal is restored and the scratch
// directory removed.
#pragma once

namespace brental {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT (without
// SA_RESTART, so a blocking read returns when one arrives). SIGQUIT is no
// exception: its core dump would leave the terminal unrestored and the
// scratch directory behind. A signal that was ignored when the program
// started (nohup) stays ignored.
void install_interrupt_handlers();

// A closed output pipe ends the output, not the program (the scratch
// directory must still be removed): SIGPIPE is ignored, and the write that
// fails says so.
void ignore_broken_pipe();

// The signal received and not yet acted on, or 0.
int pending_interrupt();

// Sleeps for the given time, or less when a handled signal arrives, which
// is then pending. Returns early on nothing else.
void sleep_unless_interrupted(int milliseconds);

// Throws the interrupted FatalError when a signal is pending.
void check_interrupt();

}  // namespace brental
