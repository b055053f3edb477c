#include "platform/stdin_keys_posix.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "console/console.h"
#include "platform/descriptor_posix.h"
#include "util/interrupt.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

// How long the rest of an arrow or function key sequence may take to
// arrive after its Escape byte.
constexpr int kSequenceTimeoutMs = 40;
constexpr int kInterruptCheckMs = 200;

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
void echo_to_terminal(const std::string& echo, bool output_is_terminal) {
  if (echo.empty() || write_all(STDIN_FILENO, echo)) return;
  // A terminal opened for reading only: standard output, when it is one.
  if (output_is_terminal) write_all(STDOUT_FILENO, echo);
}

}  // namespace

StdinKeys::StdinKeys(bool output_is_terminal)
    : modes_(STDIN_FILENO), output_is_terminal_(output_is_terminal) {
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
  if (editing_ != nullptr && echoes_lines_) echo_to_terminal(editing_->text(), output_is_terminal_);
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
    if (echoes_lines_) echo_to_terminal(echo, output_is_terminal_);
  }
  TypedLine line;
  line.text = editor.text();
  // A hang-up ends the line too, without its line end.
  if (echoes_lines_) line.echo = ended ? TypedLine::Echo::text_and_line_end : TypedLine::Echo::text;
  return line;
}

}  // namespace brental
