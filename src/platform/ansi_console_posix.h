// The console on an ANSI/VT terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_source.h"
#include "platform/descriptor_posix.h"

namespace brental {

// ANSI/VT output with the PC colours mapped to the 16 ANSI colours, text
// converted from CP437 to UTF-8. Output is buffered; rewriting a counter at
// the same place (move to a column, clear to the end of the line) replaces a
// rewrite that has not reached the terminal yet, so a progress counter
// costs little however fast it changes, and the final screen is the same.
class AnsiConsole : public Console {
 public:
  // Requires: keys outlives the console. Without colours no attribute is
  // sent; cursor moves and line clearing still are.
  AnsiConsole(int output_fd, KeySource& keys, bool colours = true);
  ~AnsiConsole() override;
  // On a terminal: the screen of a wait is shown again after fg, and the
  // size is read again after a change (SIGWINCH).
  void follow_terminal();

  void write(std::string_view text) override;
  void move_to_column(int column) override;
  void clear_to_end_of_line() override;
  int read_key() override;
  std::string read_line() override;
  void flush() override;
  bool at_line_start() const override { return !line_open_; }
  // The terminal's size, read again after it changed (SIGWINCH).
  int screen_rows() override;
  int screen_columns() override;
  int lines_since_wait() const override { return lines_since_wait_; }
  bool input_ended() const override { return keys_.input_ended(); }
  TypedEncoding typed_encoding() const override { return keys_.typed_encoding(); }
  bool shows_colours() const override { return colours_; }
  void write_utf8(std::string_view text) override;

 private:
  void read_size();
  // A wait has ended: what was written before it is seen.
  void end_of_wait();
  // After fg: the screen of the wait that goes on.
  void show_wait_again();
  void emit_pending_move();
  void emit_attribute();
  void flush_now_and_then();

  int output_fd_;
  ConsoleOutput output_;
  KeySource& keys_;
  bool colours_;
  int rows_ = 0;
  int columns_ = 0;
  int size_read_at_ = -1;     // the count of size changes when it was read
  int lines_since_wait_ = 0;  // rows, wrapped lines counted
  int cursor_column_ = 0;     // 0-based
  std::string out_;
  // What reached the terminal since the last wait, and the colour sequence
  // in force where it begins.
  std::string since_wait_;
  std::string since_wait_attribute_text_;
  int emitted_attribute_ = -1;  // unknown until the first change
  int pending_move_ = 0;        // column of a move not yet emitted; 0 = none
  bool line_open_ = false;      // text written since the last line feed
  // The last "move and clear" still in out_: where it starts, its column
  // and the attribute in force before it.
  bool tail_valid_ = false;
  size_t tail_offset_ = 0;
  int tail_column_ = 0;
  int tail_attribute_ = -1;
  std::chrono::steady_clock::time_point last_flush_ = std::chrono::steady_clock::now();
};

}  // namespace brental
