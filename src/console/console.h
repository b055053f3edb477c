// The colour text screen and keyboard that every report talks to.
//
// Text is code page 437 bytes. An attribute is one byte: foreground colour in
// the low four bits, background in the high four. A carriage return moves the
// cursor to the first column, a line feed one line down without changing the
// column. Implementations: the ANSI terminal, the plain-text writer used when
// standard output is a pipe, and the screen model of the tests.
#pragma once

#include <string>
#include <string_view>

#include "util/typed_text.h"

namespace brental {

constexpr int kEscapeKey = 27;

class Console {
 public:
  virtual ~Console() = default;

  void set_attribute(int attribute) { attribute_ = attribute & 0xFF; }
  // Foreground only; the background stays.
  void set_colour(int colour) { attribute_ = (attribute_ & 0xF0) | (colour & 0x0F); }
  // Background only; the foreground stays.
  void set_background(int colour) { attribute_ = (attribute_ & 0x0F) | ((colour & 0x0F) << 4); }
  int attribute() const { return attribute_; }

  // Writes CP437 text at the cursor in the current attribute.
  virtual void write(std::string_view text) = 0;
  void put(unsigned char c) {
    const char byte = static_cast<char>(c);
    write(std::string_view(&byte, 1));
  }
  // Writes UTF-8 text (typed by the user, or a full name of --full-names)
  // at the cursor in the current attribute. Requires: valid UTF-8. This screen model has code page
  // 437 only: a character it lacks shows as '?'.
  virtual void write_utf8(std::string_view text) { write(cp437_or_question_marks(text)); }
  // Moves the cursor to a 1-based column of the current line.
  virtual void move_to_column(int column) = 0;
  virtual void clear_to_end_of_line() = 0;

  // One key, without echo. End of input counts as Escape.
  virtual int read_key() = 0;
  // One typed line, echoed, without its line end; the cursor then stands at
  // the start of the next line. End of input gives "".
  virtual std::string read_line() = 0;

  // Makes everything written so far visible (before a child process writes
  // to the same terminal, for example).
  virtual void flush() {}
  // False while a line holds text that no line end has followed (a
  // progress counter): an error text then starts on a line of its own.
  virtual bool at_line_start() const { return true; }

  // The screen's size, as it is now; 0 when the output is no terminal (a
  // pipe or a file has neither pages nor a right edge).
  virtual int screen_rows() { return 0; }
  virtual int screen_columns() { return 0; }
  // Rows moved down (line feeds, and lines wrapped at the right edge) since
  // the last key or line was read: how far the screen has moved on since
  // the user last looked at it.
  virtual int lines_since_wait() const { return 0; }
  // Whether the input has ended for good (a pipe or a file), so that the
  // Escape that read_key() gave was no key pressed.
  virtual bool input_ended() const { return false; }
  // How the characters of the lines read_line() gives are encoded.
  virtual TypedEncoding typed_encoding() const { return TypedEncoding::stream; }
  // Whether attributes show: false on a pipe and under NO_COLOR, where a
  // text that tells things apart by colour alone needs another form.
  virtual bool shows_colours() const { return true; }

 private:
  int attribute_ = 7;
};

}  // namespace brental
