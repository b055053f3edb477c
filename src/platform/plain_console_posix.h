// The console when standard output is not a terminal: plain text, no escape
// sequences. Each line is written once it is complete, as it would stand on
// the screen: carriage returns, moves to a column and clear-to-end-of-line
// act on the line being built. Attributes are kept but not shown. Lines are
// held back between waits only: before a key or a line is awaited every
// one is out, the unfinished prompt too.
#pragma once

#include <map>
#include <string>

#include "console/console.h"
#include "console/key_source.h"
#include "platform/descriptor_posix.h"

namespace brental {

class PlainConsole : public Console {
 public:
  // Requires: keys outlives the console. Writes to the file descriptor.
  PlainConsole(int output_fd, KeySource& keys) : output_(output_fd), keys_(keys) {}
  ~PlainConsole() override;

  void write(std::string_view text) override;
  void move_to_column(int column) override;
  void clear_to_end_of_line() override;
  int read_key() override;
  std::string read_line() override;
  bool input_ended() const override { return keys_.input_ended(); }
  TypedEncoding typed_encoding() const override { return keys_.typed_encoding(); }
  bool shows_colours() const override { return false; }
  void write_utf8(std::string_view text) override;
  // Writes everything so far, the partial line too (before another program
  // writes to the same output); the rest of that line follows when it ends.
  void flush() override;
  bool at_line_start() const override { return line_.empty(); }
  // Writes the partial last line too (at the end of the program); a
  // failure is not reported any more.
  void finish();

 private:
  void end_line();
  // The line being built joins the complete lines, ended.
  void append_line();
  // Throws FatalError when the output fails (see ConsoleOutput).
  void write_pending();
  // Appends the UTF-8 of the line's cells from a column on.
  void append_cells(size_t from);

  ConsoleOutput output_;
  KeySource& keys_;
  std::string line_;  // CP437 cells of the line being built
  // Cells of typed text that code page 437 cannot hold: their UTF-8.
  std::map<size_t, std::string> typed_cells_;
  size_t column_ = 0;
  size_t emitted_ = 0;            // how much of line_ flush() has written already
  bool emitted_changed_ = false;  // and whether that part changed since
  std::string pending_;           // UTF-8 of complete lines not yet written
};

}  // namespace brental
