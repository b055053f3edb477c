#include "platform/ansi_console_posix.h"

#include <signal.h>
#include <sys/ioctl.h>

#include <csignal>
#include <cstdio>

#include "util/cp437.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

constexpr auto kProgressFlushInterval = std::chrono::milliseconds(40);

// PC colour number to ANSI colour number (the order of red and blue, and of
// cyan and brown, differs).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string attribute_sequence(int attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foreground_code =
      foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  char sequence[32];
  std::snprintf(sequence, sizeof sequence, "\x1b[0;%d;%dm", foreground_code,
                40 + kAnsiColour[background]);
  return sequence;
}

// How much of the screen text since the last wait is kept to be shown again.
constexpr size_t kShownAgainLimit = 256 * 1024;

// Counts the terminal's size changes; the console reads the size again
// when the count moved.
volatile std::sig_atomic_t g_size_changes = 0;

extern "C" void on_size_change(int) {
  g_size_changes = g_size_changes + 1;
}

}  // namespace

AnsiConsole::AnsiConsole(int output_fd, KeySource& keys, bool colours)
    : output_fd_(output_fd), output_(output_fd), keys_(keys), colours_(colours) {}

void AnsiConsole::follow_terminal() {
  keys_.set_resume_handler([this] { show_wait_again(); });
  struct sigaction action {};
  action.sa_handler = on_size_change;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &action, nullptr);
}

void AnsiConsole::read_size() {
  size_read_at_ = g_size_changes;
  struct winsize size {};
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) == 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = columns_ = 0;
  }
}

int AnsiConsole::screen_rows() {
  if (size_read_at_ != g_size_changes) read_size();
  return rows_;
}

int AnsiConsole::screen_columns() {
  if (size_read_at_ != g_size_changes) read_size();
  return columns_;
}

AnsiConsole::~AnsiConsole() {
  keys_.set_resume_handler(nullptr);
  pending_move_ = 0;
  if (colours_) out_.append("\x1b[0m");
  // A partial last line is ended, so the shell's prompt starts afresh.
  if (line_open_) out_.append("\r\n");
  emit_pending_move();
  output_.write_quietly(out_);
}

void AnsiConsole::emit_attribute() {
  if (!colours_) return;
  const int attribute = this->attribute();
  if (attribute == emitted_attribute_) return;
  out_.append(attribute_sequence(attribute));
  emitted_attribute_ = attribute;
}

void AnsiConsole::emit_pending_move() {
  if (pending_move_ == 0) return;
  char sequence[24];
  std::snprintf(sequence, sizeof sequence, "\x1b[%dG", pending_move_);
  out_.append(sequence);
  pending_move_ = 0;
}

void AnsiConsole::write(std::string_view text) {
  if (text.empty()) return;
  // Text left of the last rewrite's column would not be erased by the next
  // one, so that rewrite may no longer be dropped.
  if (pending_move_ != 0 && pending_move_ < tail_column_) tail_valid_ = false;
  emit_pending_move();
  emit_attribute();
  const int width = screen_columns();
  for (char c : text) {
    if (c == '\r' || c == '\n') tail_valid_ = false;
    // The rows the text takes: a line feed, and a line that wraps.
    if (c == '\r') {
      cursor_column_ = 0;
    } else if (c == '\n') {
      ++lines_since_wait_;
    } else {
      if (width > 0 && cursor_column_ >= width) {
        ++lines_since_wait_;
        cursor_column_ = 0;
      }
      ++cursor_column_;
    }
  }
  line_open_ = text.back() != '\n';
  append_cp437_as_utf8(out_, text);
  if (out_.size() >= 64 * 1024) flush();
}

void AnsiConsole::write_utf8(std::string_view text) {
  if (text.empty()) return;
  if (pending_move_ != 0 && pending_move_ < tail_column_) tail_valid_ = false;
  emit_pending_move();
  emit_attribute();
  tail_valid_ = false;
  line_open_ = true;
  append_clean_utf8(out_, text);
  // Columns by display width: a wide character takes two.
  cursor_column_ += display_width(text);
}

void AnsiConsole::move_to_column(int column) {
  // Moves without output between them collapse into the last one.
  pending_move_ = column < 1 ? 1 : column;
  cursor_column_ = pending_move_ - 1;
}

void AnsiConsole::clear_to_end_of_line() {
  if (pending_move_ != 0) {
    if (tail_valid_ && pending_move_ <= tail_column_) {
      // Everything the previous rewrite put there is erased by this one.
      out_.resize(tail_offset_);
      emitted_attribute_ = tail_attribute_;
    }
    tail_valid_ = true;
    tail_offset_ = out_.size();
    tail_column_ = pending_move_;
    tail_attribute_ = emitted_attribute_;
    emit_pending_move();
  }
  // The cleared cells take the current background, as on the PC screen.
  emit_attribute();
  out_.append("\x1b[K");
  flush_now_and_then();
}

void AnsiConsole::flush_now_and_then() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_flush_ >= kProgressFlushInterval || out_.size() >= 64 * 1024) flush();
}

void AnsiConsole::end_of_wait() {
  lines_since_wait_ = 0;
  since_wait_.clear();
  since_wait_attribute_text_ =
      colours_ && emitted_attribute_ >= 0 ? attribute_sequence(emitted_attribute_) : "";
}

void AnsiConsole::show_wait_again() {
  // The last screenful written since the previous wait: the menu at the
  // menu, the page and its prompt at a pause.
  const int rows = screen_rows();
  size_t start = 0;
  if (rows > 0) {
    size_t at = since_wait_.size();
    for (int line = 0; line < rows && at != std::string::npos && at > 0; ++line) {
      at = since_wait_.rfind('\n', at - 1);
    }
    if (at != std::string::npos && at > 0) start = at + 1;
  }
  std::string again = since_wait_attribute_text_;
  if (colours_ && start > 0) {
    const size_t colour = since_wait_.rfind("\x1b[0;", start);
    if (colour != std::string::npos && colour < start) {
      again = since_wait_.substr(colour, since_wait_.find('m', colour) + 1 - colour);
    }
  }
  again.append(since_wait_, start, std::string::npos);
  output_.write_quietly(again);
}

int AnsiConsole::read_key() {
  flush();
  const int key = keys_.read_key();
  end_of_wait();
  return key;
}

std::string AnsiConsole::read_line() {
  flush();
  const TypedLine line = keys_.read_line();
  end_of_wait();
  // What the terminal's echo did not show, so that the next text starts on
  // a line of its own.
  if (line.echo == TypedLine::Echo::none) {
    write_utf8(search_text_of(line.text, keys_.typed_encoding()).typed_utf8);
  }
  if (line.echo != TypedLine::Echo::text_and_line_end) {
    write("\r\n");
  } else {
    line_open_ = false;  // the terminal's echo ended the line
  }
  return line.text;
}

void AnsiConsole::flush() {
  emit_pending_move();
  since_wait_ += out_;
  if (since_wait_.size() > kShownAgainLimit) {
    // The oldest half goes; its last colour is kept for what follows.
    const size_t cut = since_wait_.find('\n', since_wait_.size() / 2);
    const size_t colour = since_wait_.rfind("\x1b[0;", cut);
    if (colour != std::string::npos) {
      since_wait_attribute_text_ =
          since_wait_.substr(colour, since_wait_.find('m', colour) + 1 - colour);
    }
    since_wait_.erase(0, cut == std::string::npos ? since_wait_.size() : cut + 1);
  }
  std::string out;
  out.swap(out_);
  output_.write(out);
  tail_valid_ = false;
  last_flush_ = std::chrono::steady_clock::now();
}

}  // namespace brental
