// Writing to a file descriptor: every byte, or a clear failure.
#pragma once

#include <string_view>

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

// Writes all of data, going on after interrupted and partial writes. False
// when the descriptor refuses more (a closed pipe, a full disk).
bool write_all(int fd, std::string_view data);

// Writes to standard error, as far as it takes the text.
void write_standard_error(std::string_view data);

// Whether standard output is neither a terminal nor where standard error
// leads (2>&1): a script that sends the screen to a file would not see an
// error that ends the run unless it goes to standard error too.
bool standard_output_apart_from_errors();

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
