#include "platform/terminal_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/descriptor_posix.h"
#include "platform/plain_console_posix.h"
#include "util/cp437.h"
#include "util/interrupt.h"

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
  const ModeWhileReading line_mode(modes_, TerminalMode::found);
  TypedLine line;
  bool ended = false;
  while (fill(-1)) {
    const int c = take();
    if (c == '\n') {
      ended = true;
      break;
    }
    line.text.push_back(static_cast<char>(c));
  }
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  if (is_terminal_ && echoes_lines_) {
    line.echo = ended ? TypedLine::Echo::text_and_line_end : TypedLine::Echo::text;
  }
  return line;
}

AnsiConsole::~AnsiConsole() {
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
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foreground_code =
      foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  char sequence[32];
  std::snprintf(sequence, sizeof sequence, "\x1b[0;%d;%dm", foreground_code,
                40 + kAnsiColour[background]);
  out_.append(sequence);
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
  for (char c : text) {
    if (c == '\r' || c == '\n') tail_valid_ = false;
  }
  line_open_ = text.back() != '\n';
  append_cp437_as_utf8(out_, text);
  if (out_.size() >= 64 * 1024) flush();
}

void AnsiConsole::move_to_column(int column) {
  // Moves without output between them collapse into the last one.
  pending_move_ = column < 1 ? 1 : column;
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

int AnsiConsole::read_key() {
  flush();
  return keys_.read_key();
}

std::string AnsiConsole::read_line() {
  flush();
  const TypedLine line = keys_.read_line();
  // What the terminal's echo did not show, so that the next text starts on
  // a line of its own.
  if (line.echo == TypedLine::Echo::none) write(line.text);
  if (line.echo != TypedLine::Echo::text_and_line_end) {
    write("\r\n");
  } else {
    line_open_ = false;  // the terminal's echo ended the line
  }
  return line.text;
}

void AnsiConsole::flush() {
  emit_pending_move();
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
