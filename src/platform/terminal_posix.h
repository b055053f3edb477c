// The console on Linux: keys from standard input, and either the ANSI
// terminal or the plain-text writer, chosen once at start-up.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/key_source.h"
#include "platform/descriptor_posix.h"
#include "util/line_editor.h"
#include "platform/terminal_modes_posix.h"

namespace brental {

// Standard input as one buffered reader. On a terminal, echo is off except
// while a line is read, so that keys typed ahead do not show where the
// program writes; a key is read in non-canonical mode (only while it is
// awaited), the sequences that arrow and function keys send are read whole
// and ignored, as are keys pressed with Alt (Escape followed at once by the
// key), and a lone Escape press is Escape. A typed line is edited key by key
// (LineEditor) in the terminal's encoding, the sequences of arrow and
// function keys skipped as at a key wait. On a terminal, Ctrl-D ends one
// read only (while a key is awaited it counts as Escape, at a line prompt it
// ends the line); the next read waits again. From a pipe every byte is a
// key, and an input that has ended stays ended.
class StdinKeys : public KeySource {
 public:
  StdinKeys();
  ~StdinKeys() override;
  StdinKeys(const StdinKeys&) = delete;
  StdinKeys& operator=(const StdinKeys&) = delete;

  int read_key() override;
  TypedLine read_line() override;
  bool input_ended() const override { return at_end_; }
  TypedEncoding typed_encoding() const override {
    return is_terminal_ ? terminal_encoding_ : TypedEncoding::stream;
  }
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
  // read_line() on a terminal.
  TypedLine edit_line();
  // After fg: the console's screen of the wait, and the line being typed.
  void show_wait_again();

  TerminalModes modes_;
  bool is_terminal_ = false;
  int end_of_input_key_ = -1;  // the terminal's Ctrl-D, -1 when it has none
  bool echoes_lines_ = false;  // the terminal's found mode shows typed lines
  EditingKeys editing_keys_;
  TypedEncoding terminal_encoding_ = TypedEncoding::stream;
  int continues_seen_ = 0;
  const LineEditor* editing_ = nullptr;  // while a line is typed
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
  AnsiConsole(int output_fd, KeySource& keys, bool colours = true);
  ~AnsiConsole() override;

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
  int size_read_at_ = -1;  // the count of size changes when it was read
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

// The console for this process: ANSI on a terminal, plain text otherwise.
// NO_COLOR set to anything but the empty text turns colours off
// (no-color.org).
std::unique_ptr<Console> make_console(KeySource& keys);

}  // namespace brental
