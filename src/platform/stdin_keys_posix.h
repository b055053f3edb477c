// Keys and typed lines from standard input, on a terminal or from a pipe.
#pragma once

#include <cstddef>

#include "console/key_source.h"
#include "platform/terminal_modes_posix.h"
#include "util/line_editor.h"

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
  // output_is_terminal: standard output is a terminal too, which then
  // shows a typed line's echo when standard input cannot be written to.
  explicit StdinKeys(bool output_is_terminal);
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
  bool output_is_terminal_;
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

}  // namespace brental
