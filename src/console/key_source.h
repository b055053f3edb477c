// Where keys and typed lines come from: one buffered reader on standard
// input, so a script piped into the program is read in order.
#pragma once

#include <functional>
#include <string>

#include "util/typed_text.h"

namespace brental {

// A typed line and what the terminal's own echo showed of it, so that the
// console can show the rest.
struct TypedLine {
  enum class Echo {
    none,               // not typed on a terminal: nothing was shown
    text,               // ended by the end of input (Ctrl-D): no line end shown
    text_and_line_end,  // ended by Enter
  };
  std::string text;  // without its line end
  Echo echo = Echo::none;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // One key without echo; Escape (27) at the end of input.
  virtual int read_key() = 0;
  // One line without its line end; "" at the end of input.
  virtual TypedLine read_line() = 0;
  // The input has ended for good: every later key is Escape.
  virtual bool input_ended() const { return false; }
  // How the characters of a typed line are encoded.
  virtual TypedEncoding typed_encoding() const { return TypedEncoding::stream; }
  // Called when the program comes back (fg) while a key or a line is
  // awaited, so that the console shows the wait's screen again; a line
  // being typed is shown again after it.
  void set_resume_handler(std::function<void()> redraw) { redraw_ = std::move(redraw); }

 protected:
  std::function<void()> redraw_;
};

}  // namespace brental
