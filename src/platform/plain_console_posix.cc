#include "platform/plain_console_posix.h"

#include "platform/descriptor_posix.h"
#include "util/cp437.h"
#include "util/typed_text.h"
#include "util/utf8_text.h"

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
  append_cells(emitted_);
  pending_.push_back('\n');
  line_.clear();
  typed_cells_.clear();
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
      if (!typed_cells_.empty()) typed_cells_.erase(column_);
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
  typed_cells_.erase(typed_cells_.lower_bound(column_), typed_cells_.end());
}

void PlainConsole::write_utf8(std::string_view text) {
  std::u32string code_points;
  if (!decode_utf8(text, &code_points)) return;
  for (char32_t code_point : code_points) {
    unsigned char byte = 0;
    if ((code_point >= 0x20 && code_point < 0x7F) ||
        (code_point >= 0x80 && cp437_of(code_point, &byte))) {
      const char cell = static_cast<char>(code_point < 0x80 ? code_point : byte);
      write(std::string_view(&cell, 1));
      continue;
    }
    // A character that code page 437 lacks (or a control character): the
    // cell holds a stand-in, the line shows the character.
    std::string utf8;
    append_utf8(utf8, code_point);
    std::string shown;
    append_clean_utf8(shown, utf8);
    // A wide character takes two cells, the second one shown as nothing.
    const bool wide = display_width(utf8) == 2;
    write(wide ? "??" : "?");
    if (wide) typed_cells_[column_ - 1] = "";
    typed_cells_[column_ - (wide ? 2 : 1)] = shown;
  }
}

void PlainConsole::append_cells(size_t from) {
  if (typed_cells_.empty()) {
    append_cp437_as_utf8(pending_, std::string_view(line_).substr(from));
    return;
  }
  for (size_t column = from; column < line_.size(); ++column) {
    const auto typed = typed_cells_.find(column);
    if (typed != typed_cells_.end()) {
      pending_ += typed->second;
    } else {
      append_cp437_as_utf8(pending_, std::string_view(line_).substr(column, 1));
    }
  }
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
  write_utf8(search_text_of(line, keys_.typed_encoding()).typed_utf8);
  write("\r\n");
  return line;
}

void PlainConsole::flush() {
  if (!emitted_changed_ && emitted_ < line_.size()) {
    append_cells(emitted_);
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
