// Writing to a file descriptor: every byte, or a clear failure.
#pragma once

#include <string_view>

#include "util/status.h"

namespace brental {

// The standard streams that were closed when the program started.
struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later gets its number (and the screen
// text with it). Requires: nothing else opened yet.
ClosedStreams fill_closed_standard_streams();

// What standard output leads to, asked once at start-up: whether it is a
// terminal, and whether standard error leads to the same file (2>&1).
struct StandardOutput {
  bool is_terminal = false;
  bool same_as_error = false;
};
StandardOutput inspect_standard_output();
// Whether standard error is a terminal: the screen, when standard output
// carries a document (--json -).
bool standard_error_is_terminal();

// Writes all of data, going on after interrupted and partial writes. False
// when the descriptor refuses more (a closed pipe, a full disk).
bool write_all(int fd, std::string_view data);
// The same to standard error, where a failure has nowhere to be told.
void write_standard_error(std::string_view text);
// All of text to standard output, or why not.
Status write_standard_output(std::string_view text);

// Standard output for the consoles. A write that fails ends the run (see
// output_failure); from then on nothing more is written, so the ending
// itself (its lines, the cleanup's) cannot fail a second time.
class ConsoleOutput {
 public:
  explicit ConsoleOutput(int fd) : fd_(fd) {}
  // Throws FatalError when the output refuses data.
  void write(std::string_view data);
  // The same, with a failure ignored: for the last words of a destructor.
  void write_quietly(std::string_view data) noexcept;

 private:
  int fd_;
  bool broken_ = false;
};

}  // namespace brental
