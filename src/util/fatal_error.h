// The one way a run ends early.
//
// A fatal error carries the text to show and whether the scratch directory
// is removed after it; it unwinds to main(), which shows the text, cleans up
// as asked, restores the terminal and exits with the status. No code below
// main() ends the process itself, so tests can run every path in-process.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

#include "util/status.h"

namespace brental {

enum class ScratchCleanup { keep, remove };

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(std::string screen_text, ScratchCleanup cleanup = ScratchCleanup::keep,
                      int exit_status = 1, bool on_standard_error = false)
      : std::runtime_error(screen_text),
        screen_text_(std::move(screen_text)),
        cleanup_(cleanup),
        exit_status_(exit_status),
        on_standard_error_(on_standard_error) {}

  // Shown on the screen only, in the current attribute, exactly as given.
  const std::string& screen_text() const { return screen_text_; }
  ScratchCleanup cleanup() const { return cleanup_; }
  int exit_status() const { return exit_status_; }
  // The screen itself failed: the text goes to standard error instead.
  bool on_standard_error() const { return on_standard_error_; }

 private:
  std::string screen_text_;
  ScratchCleanup cleanup_;
  int exit_status_;
  bool on_standard_error_;
};

// A write to standard output failed. A reader that has gone (EPIPE: "| head"
// has read its lines) ends the run at once and quietly, with the status the
// signal would give; any other reason (a full disk, an I/O error) is said on
// standard error. Either way the run cleans up as after Ctrl-C.
inline FatalError output_failure(const Status& failure) {
  constexpr int kBrokenPipeStatus = 128 + 13;  // SIGPIPE
  if (failure.error_number() == EPIPE) {
    return FatalError("", ScratchCleanup::remove, kBrokenPipeStatus);
  }
  return FatalError("ERROR writing standard output: " + failure.reason() + " !\r\n",
                    ScratchCleanup::remove, 1, true);
}

// A write to the list or log file failed (a full disk, an I/O error): the
// file is incomplete, so the run must not end as a success. The text names
// the file and the reason on a line of its own; the scratch directory is
// removed as after any other failure once the packets were opened.
inline FatalError write_failure(const std::string& purpose, const std::string& file_name,
                                const Status& failure) {
  return FatalError("\r\nERROR writing " + purpose + " file " + file_name + ": " +
                        failure.reason() + " -- the file is incomplete !\r\n",
                    ScratchCleanup::remove);
}

// A read of an input file failed (an I/O error): what it holds cannot be
// known, so the run ends before anything is written, rather than count a
// part of the file as if it were all of it.
inline FatalError read_failure(const std::string& file_name, const Status& failure) {
  return FatalError("\r\nERROR reading " + file_name + ": " + failure.reason() + " !\r\n",
                    ScratchCleanup::remove);
}

// Ctrl-C (or a termination signal): ends the run like a fatal error, with
// the scratch directory removed and the conventional status 128 + signal.
inline FatalError interrupted_error(int signal_number) {
  return FatalError("\r\nInterrupted.\r\n", ScratchCleanup::remove, 128 + signal_number);
}

}  // namespace brental
