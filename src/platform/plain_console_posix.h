// The console when standard output is not a terminal: plain text, no escape
// sequences. Each line is written once it is complete, as it would stand on
// the screen: carriage returns, moves to a column and clear-to-end-of-line
// act on the line being built. Attributes are kept but not shown. Lines are
// held back between waits only: before a key or a line is awaited every
// one is out, the unfinished prompt too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_source.h"

namespace brental {

class PlainConsole : public Console {
 public:
  // Requires: keys outlives the console. Writes to the file descriptor.
  PlainConsole(int output_fd, KeySource& keys) : output_fd_(output_fd), keys_(keys) {}
  ~PlainConsole() override;

  void write(std::string_view text) override;
  void write_utf8(std::string_view text) override;
  void move_to_column(int column) override;
  void clear_to_end_of_line() override;
  int read_key() override;
  std::string read_line() override;
  // Writes everything so far, the partial line too (before another program
  // writes to the same output); the rest of that line follows when it ends.
  void flush() override;
  // Writes the partial last line too (at the end of the program).
  void finish();

 private:
  void end_line();
  void write_pending();
  void put_cell(uint32_t cell);
  void append_cells(size_t from);

  int output_fd_;
  KeySource& keys_;
  // The cells of the line being built: a CP437 byte, or a character of a
  // UTF-8 text (kUnicode set), or the second cell of a wide one.
  static constexpr uint32_t kUnicode = 0x80000000u, kSecondHalf = 0xFFFFFFFFu;
  std::vector<uint32_t> line_;
  size_t column_ = 0;
  size_t emitted_ = 0;            // how much of line_ flush() has written already
  bool emitted_changed_ = false;  // and whether that part changed since
  std::string pending_;           // UTF-8 of complete lines not yet written
};

}  // namespace brental
