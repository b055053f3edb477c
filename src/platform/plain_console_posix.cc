#include "platform/plain_console_posix.h"

#include "util/cp437.h"
#include "util/utf8_text.h"
#include "platform/descriptor_posix.h"

namespace brental {

PlainConsole::~PlainConsole() {
  finish();
}

void PlainConsole::end_line() {
  if (emitted_changed_) {
    // What was written early no longer stands: end it, then the whole line.
    pending_.push_back('\n');
    emitted_ = 0;
  }
  append_cells(emitted_);
  pending_.push_back('\n');
  line_.clear();
  emitted_ = 0;
  emitted_changed_ = false;
  if (pending_.size() >= 64 * 1024) write_pending();
}

void PlainConsole::put_cell(uint32_t cell) {
  if (column_ < emitted_) emitted_changed_ = true;
  if (column_ < line_.size()) {
    line_[column_] = cell;
  } else {
    line_.resize(column_, ' ');
    line_.push_back(cell);
  }
  ++column_;
}

void PlainConsole::append_cells(size_t from) {
  for (size_t i = from; i < line_.size(); ++i) {
    const uint32_t cell = line_[i];
    if (cell == kSecondHalf) continue;
    if ((cell & kUnicode) == 0) {
      const char byte = static_cast<char>(cell);
      append_cp437_as_utf8(pending_, std::string_view(&byte, 1));
      continue;
    }
    const uint32_t c = cell & ~kUnicode;
    if (c < 0x80) {
      pending_.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      pending_.push_back(static_cast<char>(0xC0 | c >> 6));
      pending_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      pending_.push_back(static_cast<char>(0xE0 | c >> 12));
      pending_.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      pending_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      pending_.push_back(static_cast<char>(0xF0 | c >> 18));
      pending_.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      pending_.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      pending_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

void PlainConsole::write(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      end_line();  // the column stays, as on the screen
    } else {
      put_cell(static_cast<unsigned char>(c));
    }
  }
}

void PlainConsole::write_utf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Character c = first_character(text);
    text.remove_prefix(c.length);
    // A combining mark takes a cell of its own here, so that it is kept.
    put_cell(kUnicode | c.value);
    if (c.width == 2) put_cell(kSecondHalf);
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
    append_cells(emitted_);
    emitted_ = line_.size();
  }
  write_pending();
}

void PlainConsole::write_pending() {
  // A closed pipe: nothing more can be shown, and the run goes on.
  write_all(output_fd_, pending_);
  pending_.clear();
}

void PlainConsole::finish() {
  // A partial last line is ended, so the shell's prompt starts afresh.
  if (!line_.empty()) end_line();
  write_pending();
}

}  // namespace brental
