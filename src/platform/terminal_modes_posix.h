// The modes the program puts its terminal in, kept across Ctrl-Z and fg.
//
// found: the mode the terminal was found in, for typed lines (echo and line
// editing) and whenever the program stops or ends. quiet: echo off, so that
// keys typed ahead (while the archiver runs, say) wait unseen for the read
// that takes them instead of scattering into the screen. key: line mode off
// as well, while one key is awaited.
//
// Ctrl-Z (SIGTSTP) puts the found mode back before the program stops; fg
// (SIGCONT) brings back the mode of the moment. A program in the background
// leaves the terminal to the shell: its mode follows when it is brought back.
#pragma once

#include <termios.h>

namespace brental {

enum class TerminalMode { found, quiet, key };

class TerminalModes {
 public:
  // Reads the mode of the terminal on fd and installs the handlers for
  // SIGTSTP and SIGCONT, unless fd is no terminal.
  // Requires: at most one instance at a time; the handlers are the process's.
  explicit TerminalModes(int fd);
  // Puts the found mode back and the handlers away.
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  bool is_terminal() const { return is_terminal_; }
  // Requires: is_terminal().
  const struct termios& found() const;
  // Does nothing when fd is no terminal.
  void set(TerminalMode mode);
  // How often the program was continued (fg) so far: a wait that sees the
  // count move shows its prompt again.
  int continue_count() const;
  // Whether the program is the terminal's foreground job, which alone may
  // write to it.
  bool in_foreground() const;

 private:
  bool is_terminal_ = false;
};

}  // namespace brental
