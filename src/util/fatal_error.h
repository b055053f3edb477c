// The one way a run ends early.
//
// A fatal error carries the text to show and whether the scratch directory
// is removed after it; it unwinds to main(), which shows the text, cleans up
// as asked, restores the terminal and exits with the status. No code below
// main() ends the process itself, so tests can run every path in-process.
#pragma once

#include <stdexcept>
#include <string>

namespace brental {

enum class ScratchCleanup { keep, remove };

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(std::string screen_text, ScratchCleanup cleanup = ScratchCleanup::keep,
                      int exit_status = 1)
      : std::runtime_error(screen_text),
        screen_text_(std::move(screen_text)),
        cleanup_(cleanup),
        exit_status_(exit_status) {}

  // Shown on the screen only, in the current attribute, exactly as given.
  const std::string& screen_text() const { return screen_text_; }
  ScratchCleanup cleanup() const { return cleanup_; }
  int exit_status() const { return exit_status_; }

 private:
  std::string screen_text_;
  ScratchCleanup cleanup_;
  int exit_status_;
};

// Ctrl-C (or a termination signal): ends the run like a fatal error, with
// the scratch directory removed and the conventional status 128 + signal.
inline FatalError interrupted_error(int signal_number) {
  return FatalError("\r\nInterrupted.\r\n", ScratchCleanup::remove, 128 + signal_number);
}

}  // namespace brental
