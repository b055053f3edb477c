#include "platform/plain_console_posix.h"

#include "platform/descriptor_posix.h"
#include "util/cp437.h"

namespace brental {

PlainConsole::~PlainConsole() {
  finish();
}

void PlainConsole::end_line() {
  append_line();
  if (pending_.size() >= 64 * 1024) write_pending();
}

void PlainConsole::append_line() {
  if (emitted_changed_) {
    // What was written early no longer stands: end it, then the whole line.
    pending_.push_back('\n');
    emitted_ = 0;
  }
  append_cp437_as_utf8(pending_, std::string_view(line_).substr(emitted_));
  pending_.push_back('\n');
  line_.clear();
  emitted_ = 0;
  emitted_changed_ = false;
}

void PlainConsole::write(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      end_line();  // the column stays, as on the screen
    } else {
      if (column_ < emitted_) emitted_changed_ = true;
      if (column_ < line_.size()) {
        line_[column_] = c;
      } else {
        line_.append(column_ - line_.size(), ' ');
        line_.push_back(c);
      }
      ++column_;
    }
  }
}

void PlainConsole::move_to_column(int column) {
  column_ = column > 1 ? column - 1 : 0;
}

void PlainConsole::clear_to_end_of_line() {
  if (column_ < emitted_) emitted_changed_ = true;
  if (column_ < line_.size()) line_.resize(column_);
}

int PlainConsole::read_key() {
  // A script, or a user behind "| tee", reads what it answers: everything
  // goes out before the wait, the prompt too. A prompt that the screen
  // would overwrite then ends its line there (see flush), so the stream
  // holds it once, on a line of its own.
  flush();
  return keys_.read_key();
}

std::string PlainConsole::read_line() {
  flush();
  std::string line = keys_.read_line().text;
  // What a terminal would have echoed: the text, then the cursor on the
  // next line.
  write(line);
  write("\r\n");
  return line;
}

void PlainConsole::flush() {
  if (!emitted_changed_ && emitted_ < line_.size()) {
    append_cp437_as_utf8(pending_, std::string_view(line_).substr(emitted_));
    emitted_ = line_.size();
  }
  write_pending();
}

void PlainConsole::write_pending() {
  std::string lines;
  lines.swap(pending_);
  output_.write(lines);
}

void PlainConsole::finish() {
  // A partial last line is ended, so the shell's prompt starts afresh.
  if (!line_.empty()) append_line();
  output_.write_quietly(pending_);
  pending_.clear();
}

}  // namespace brental
