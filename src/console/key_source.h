// Where keys and typed lines come from: one buffered reader on standard
// input, so a script piped into the program is read in order.
#pragma once

#include <string>

namespace brental {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // One key without echo; Escape (27) at the end of input.
  virtual int read_key() = 0;
  // One line without its line end; "" at the end of input.
  virtual std::string read_line() = 0;
};

}  // namespace brental
