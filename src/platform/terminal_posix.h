// The console on Linux: keys from standard input, and either the ANSI
// terminal or the plain-text writer, chosen once at start-up.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/key_source.h"
#include "platform/descriptor_posix.h"
#include "platform/terminal_modes_posix.h"

namespace brental {

// Standard input as one buffered reader. On a terminal, echo is off except
// while a line is read, so that keys typed ahead do not show where the
// program writes; a key is read in non-canonical mode (only while it is
// awaited), the sequences that arrow and function keys send are read whole
// and ignored, as are keys pressed with Alt (Escape followed at once by the
// key), and a lone Escape press is Escape. Typed lines use the terminal's
// own echo and line editing. On a terminal, Ctrl-D ends one read only (while
// a key is awaited it counts as Escape, at a line prompt it ends the line);
// the next read waits again. From a pipe every byte is a key, and an input
// that has ended stays ended.
class StdinKeys : public KeySource {
 public:
  StdinKeys();
  ~StdinKeys() override;
  StdinKeys(const StdinKeys&) = delete;
  StdinKeys& operator=(const StdinKeys&) = delete;

  int read_key() override;
  TypedLine read_line() override;
  // Puts the terminal back as it was found; safe to call twice.
  void restore_terminal();

 private:
  // Makes a byte available; false at the end of input, or when none comes
  // within timeout_ms (negative: wait for ever). The end of a terminal's
  // input (Ctrl-D) ends this one call only.
  bool fill(int timeout_ms);
  int take();
  int peek() const;
  static bool starts_key_sequence(int c);
  // Requires: the byte after Escape is available.
  void skip_key_sequence();
  void skip_alt_key();

  TerminalModes modes_;
  bool is_terminal_ = false;
  int end_of_input_key_ = -1;  // the terminal's Ctrl-D, -1 when it has none
  bool echoes_lines_ = false;  // the terminal shows typed lines itself
  bool at_end_ = false;
  char buffer_[4096];
  size_t position_ = 0;
  size_t length_ = 0;
};

// ANSI/VT output with the PC colours mapped to the 16 ANSI colours, text
// converted from CP437 to UTF-8. Output is buffered; rewriting a counter at
// the same place (move to a column, clear to the end of the line) replaces a
// rewrite that has not reached the terminal yet, so a progress counter
// costs little however fast it changes, and the final screen is the same.
class AnsiConsole : public Console {
 public:
  // Requires: keys outlives the console. Without colours no attribute is
  // sent; cursor moves and line clearing still are.
  AnsiConsole(int output_fd, KeySource& keys, bool colours = true)
      : output_(output_fd), keys_(keys), colours_(colours) {}
  ~AnsiConsole() override;

  void write(std::string_view text) override;
  void move_to_column(int column) override;
  void clear_to_end_of_line() override;
  int read_key() override;
  std::string read_line() override;
  void flush() override;
  bool at_line_start() const override { return !line_open_; }

 private:
  void emit_pending_move();
  void emit_attribute();
  void flush_now_and_then();

  ConsoleOutput output_;
  KeySource& keys_;
  bool colours_;
  std::string out_;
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

// The console for this process: ANSI on a terminal, plain text otherwise.
// NO_COLOR set to anything but the empty text turns colours off
// (no-color.org).
std::unique_ptr<Console> make_console(KeySource& keys);

}  // namespace brental
