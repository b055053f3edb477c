#include "platform/terminal_posix.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/descriptor_posix.h"
#include "platform/plain_console_posix.h"
#include "util/cp437.h"
#include "util/interrupt.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

// How long the rest of an arrow or function key sequence may take to
// arrive after its Escape byte.
constexpr int kSequenceTimeoutMs = 40;
constexpr int kInterruptCheckMs = 200;
constexpr auto kProgressFlushInterval = std::chrono::milliseconds(40);

// PC colour number to ANSI colour number (the order of red and blue, and of
// cyan and brown, differs).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal's mode for one read, and the resting mode after it: without
// echo, so that keys typed ahead are not shown where the program writes.
class ModeWhileReading {
 public:
  ModeWhileReading(TerminalModes& modes, TerminalMode mode) : modes_(modes) { modes_.set(mode); }
  ~ModeWhileReading() { modes_.set(TerminalMode::quiet); }
  ModeWhileReading(const ModeWhileReading&) = delete;
  ModeWhileReading& operator=(const ModeWhileReading&) = delete;

 private:
  TerminalModes& modes_;
};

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

// The encoding of the terminal's characters: the codeset of the locale the
// environment names. The program itself stays in the C locale, so that no
// library call reads the packets' bytes as the user's characters.
TypedEncoding locale_encoding() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  TypedEncoding encoding = TypedEncoding::stream;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = ::nl_langinfo(CODESET);
    if (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0) {
      encoding = TypedEncoding::utf8;
    } else if (::strcasecmp(codeset, "ISO-8859-1") == 0) {
      encoding = TypedEncoding::latin1;
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return encoding;
}

// Writes the echo of a typed line to the terminal the keys come from, which
// is the screen even when standard output is a pipe ("| tee").
void echo_to_terminal(const std::string& echo) {
  if (echo.empty() || write_all(STDIN_FILENO, echo)) return;
  // A terminal opened for reading only: standard output, when it is one.
  if (::isatty(STDOUT_FILENO) == 1) write_all(STDOUT_FILENO, echo);
}

}  // namespace

StdinKeys::StdinKeys() : modes_(STDIN_FILENO) {
  is_terminal_ = modes_.is_terminal();
  if (!is_terminal_) return;
  const struct termios& found = modes_.found();
  // While a key is awaited the terminal does not act on Ctrl-D itself.
  if ((found.c_lflag & ICANON) != 0 && found.c_cc[VEOF] != _POSIX_VDISABLE) {
    end_of_input_key_ = found.c_cc[VEOF];
  }
  echoes_lines_ = (found.c_lflag & ECHO) != 0;
  const auto key_of = [&](int index) {
    return found.c_cc[index] != _POSIX_VDISABLE ? static_cast<int>(found.c_cc[index]) : -1;
  };
  editing_keys_ = EditingKeys{key_of(VERASE), key_of(VKILL), end_of_input_key_};
  terminal_encoding_ = locale_encoding();
  modes_.set(TerminalMode::quiet);
}

StdinKeys::~StdinKeys() {
  restore_terminal();
}

void StdinKeys::restore_terminal() {
  modes_.set(TerminalMode::found);
}

bool StdinKeys::fill(int timeout_ms) {
  // Every read looks at the flag, even one that needs no wait: after the end
  // of a pipe's input nothing else would.
  check_interrupt();
  if (position_ < length_) return true;
  if (at_end_) return false;
  for (;;) {
    if (is_terminal_ && modes_.continue_count() != continues_seen_) show_wait_again();
    struct pollfd ready {
      STDIN_FILENO, POLLIN, 0
    };
    const int waited = ::poll(&ready, 1, timeout_ms >= 0 ? timeout_ms : kInterruptCheckMs);
    // A signal that came just before the wait began interrupts nothing, so
    // the flag is looked at after every wait, before any input is taken.
    check_interrupt();
    if (waited < 0 && errno == EINTR) continue;
    if (waited == 0) {
      if (timeout_ms >= 0) return false;
      continue;
    }
    const ssize_t got = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
    if (got < 0 && errno == EINTR) {
      check_interrupt();
      continue;
    }
    // Ctrl-D on a terminal: this read ends, the next one waits again.
    if (got == 0 && is_terminal_) return false;
    if (got <= 0) {
      at_end_ = true;
      return false;
    }
    position_ = 0;
    length_ = static_cast<size_t>(got);
    return true;
  }
}

void StdinKeys::show_wait_again() {
  // In the background the terminal is the shell's; the next fg comes back
  // here.
  if (!modes_.in_foreground()) return;
  continues_seen_ = modes_.continue_count();
  if (redraw_) redraw_();
  if (editing_ != nullptr && echoes_lines_) echo_to_terminal(editing_->text());
}

int StdinKeys::take() {
  return static_cast<unsigned char>(buffer_[position_++]);
}

void StdinKeys::skip_key_sequence() {
  if (!fill(kSequenceTimeoutMs)) return;
  const int introducer = take();
  if (introducer == 'O') {  // SS3: one more byte
    if (fill(kSequenceTimeoutMs)) take();
    return;
  }
  // CSI: parameter and intermediate bytes, then one final byte.
  while (fill(kSequenceTimeoutMs)) {
    const int c = take();
    if (c >= 0x40 && c <= 0x7E) return;
  }
}

int StdinKeys::read_key() {
  const ModeWhileReading key_mode(modes_, TerminalMode::key);
  continues_seen_ = modes_.continue_count();

  for (;;) {
    if (!fill(-1)) return kEscapeKey;
    const int c = take();
    if (!is_terminal_) return c;
    if (c == end_of_input_key_) return kEscapeKey;
    if (c != kEscapeKey) return c;
    // Escape alone, the start of a key sequence, or a key pressed with Alt
    // (which the terminal sends as Escape and the key)? Only a lone Escape
    // is Escape; the others are ignored.
    if (!fill(kSequenceTimeoutMs)) return kEscapeKey;
    if (starts_key_sequence(peek())) {
      skip_key_sequence();
    } else {
      skip_alt_key();
    }
  }
}

int StdinKeys::peek() const {
  return static_cast<unsigned char>(buffer_[position_]);
}

bool StdinKeys::starts_key_sequence(int c) {
  return c == '[' || c == 'O';
}

void StdinKeys::skip_alt_key() {
  const int c = take();
  if (c == kEscapeKey) {
    // Alt with Escape itself, or with a key that sends a sequence.
    if (fill(kSequenceTimeoutMs) && starts_key_sequence(peek())) skip_key_sequence();
    return;
  }
  // The rest of a key whose character takes more than one UTF-8 byte.
  if (c >= 0xC0) {
    while (fill(kSequenceTimeoutMs) && (peek() & 0xC0) == 0x80) take();
  }
}

TypedLine StdinKeys::read_line() {
  if (is_terminal_) return edit_line();
  TypedLine line;
  while (fill(-1)) {
    const int c = take();
    if (c == '\n') break;
    line.text.push_back(static_cast<char>(c));
  }
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  return line;
}

TypedLine StdinKeys::edit_line() {
  // Key by key, so that arrow keys and Backspace are the editor's, not the
  // terminal's (which would insert "^[[D" and split UTF-8 characters).
  const ModeWhileReading key_mode(modes_, TerminalMode::key);
  LineEditor editor(terminal_encoding_ != TypedEncoding::latin1, editing_keys_);
  continues_seen_ = modes_.continue_count();
  editing_ = &editor;
  struct NoLongerEditing {
    const LineEditor*& editing;
    ~NoLongerEditing() { editing = nullptr; }
  } no_longer_editing{editing_};
  std::string echo;
  bool ended = false;
  while (!ended && fill(-1)) {
    const int c = take();
    if (c == kEscapeKey) {
      // An arrow or function key, a key with Alt, or Escape itself: none
      // is text.
      if (fill(kSequenceTimeoutMs)) {
        if (starts_key_sequence(peek())) {
          skip_key_sequence();
        } else {
          skip_alt_key();
        }
      }
      continue;
    }
    echo.clear();
    ended = editor.take(static_cast<unsigned char>(c), echo);
    if (echoes_lines_) echo_to_terminal(echo);
  }
  TypedLine line;
  line.text = editor.text();
  // A hang-up ends the line too, without its line end.
  if (echoes_lines_) line.echo = ended ? TypedLine::Echo::text_and_line_end : TypedLine::Echo::text;
  return line;
}

AnsiConsole::AnsiConsole(int output_fd, KeySource& keys, bool colours)
    : output_fd_(output_fd), output_(output_fd), keys_(keys), colours_(colours) {
  if (::isatty(output_fd_) != 1) return;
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
      since_wait_attribute_text_ = since_wait_.substr(colour, since_wait_.find('m', colour) + 1 - colour);
    }
    since_wait_.erase(0, cut == std::string::npos ? since_wait_.size() : cut + 1);
  }
  std::string out;
  out.swap(out_);
  output_.write(out);
  tail_valid_ = false;
  last_flush_ = std::chrono::steady_clock::now();
}

std::unique_ptr<Console> make_console(KeySource& keys) {
  if (::isatty(STDOUT_FILENO) == 1) {
    const char* no_color = std::getenv("NO_COLOR");
    const bool colours = no_color == nullptr || no_color[0] == '\0';
    return std::make_unique<AnsiConsole>(STDOUT_FILENO, keys, colours);
  }
  return std::make_unique<PlainConsole>(STDOUT_FILENO, keys);
}

}  // namespace brental
