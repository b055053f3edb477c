// Typing a search text on a terminal, key by key, as a shell's line editor
// takes it: printable characters are inserted and echoed, Backspace removes
// the whole character typed last (all bytes of a UTF-8 one), the kill key
// (Ctrl-U) the whole text, and every other control key is ignored. Enter
// ends the line; so does the end-of-input key (Ctrl-D), with one press,
// whatever was typed. Escape sequences (arrow and function keys) never
// reach the editor: the key reader skips them whole.
#pragma once

#include <string>

namespace brental {

struct EditingKeys {
  int erase = 0x7F;  // besides Ctrl-H, which erases too
  int kill = 0x15;   // Ctrl-U
  int end = 0x04;    // Ctrl-D; -1 for none
};

class LineEditor {
 public:
  // utf8: the terminal sends UTF-8, so a character may take several bytes.
  LineEditor(bool utf8, EditingKeys keys) : utf8_(utf8), keys_(keys) {}

  // Takes one byte; appends to echo what the terminal must show for it.
  // True when the line has ended (echo then holds its line end).
  bool take(unsigned char byte, std::string& echo);

  // The text so far, as typed; also what its echo shows.
  const std::string& text() const { return text_; }

 private:
  void erase_last(std::string& echo);

  bool utf8_;
  EditingKeys keys_;
  std::string text_;
  std::string partial_;  // the first bytes of a UTF-8 character not yet complete
  size_t partial_length_ = 0;
};

}  // namespace brental
