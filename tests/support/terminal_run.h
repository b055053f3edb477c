// Running the built program on a real terminal: under a pseudo-terminal of
// its own, or in a tmux pane that a test types into and reads back.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace brental::testing {

struct TerminalRun {
  int status = -1;
  std::string out;  // every byte sent to the terminal
};

// Runs brental in the sandbox's work directory under a pseudo-terminal of
// 80 by 25, with no keys typed; what it leaves running is killed when it
// ends. extra_env entries are set in its
// environment (NO_COLOR, say).
TerminalRun run_in_terminal(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& extra_env = {});

bool tmux_installed();
std::string shell_quoted(const std::string& text);

// A tmux server of the test's own (its socket in the sandbox) with one
// session; killed when the object goes, each pane's process group first.
class TmuxSession {
 public:
  explicit TmuxSession(const Sandbox& sandbox);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts a shell command in a 100x50 pane in the work directory. False
  // (with tmux's output in *output) when tmux refused.
  bool start(const std::string& command, std::string* output = nullptr);
  // The same in a pane of the given size.
  bool start_sized(const std::string& command, int columns, int rows,
                   std::string* output = nullptr);
  // Another size for the pane, as a user drags the window (SIGWINCH).
  void resize(int columns, int rows);
  // Keys in tmux's notation ("Escape", "C-c", "M-4", "x").
  void send_keys(const std::string& keys);
  // Text typed as it stands (UTF-8 too), no key names.
  void send_text(const std::string& text);
  // The pane and its history, as text or with the colour sequences.
  std::string capture(bool colours = false);
  // The rows the pane shows now, without its history.
  std::string capture_visible();
  // Waits until the pane's text satisfies ready; false after the limit.
  bool wait_for(const std::function<bool(const std::string&)>& ready);
  bool wait_for_text(const std::string& text, int times = 1);
  // The pane's terminal device (/dev/pts/N).
  std::string pane_tty();
  // Runs tmux on this server; returns its output.
  std::string tmux(std::vector<std::string> arguments, int* status = nullptr);

 private:
  std::string socket_;
  std::string work_dir_;
  bool started_ = false;
};

// The line mode and echo settings of a terminal device, as kReportTerminal
// shows them ("icanon echo", "-icanon -echo").
std::string terminal_modes(const std::string& tty);

// After a command in a pane: its exit status, the terminal's line mode and
// echo settings, then a mark that all of it is shown.
inline constexpr const char* kReportTerminal =
    "echo EXIT=$?; printf 'TTY='; stty -a | tr ' ;' '\\n\\n' | "
    "grep -x -e -icanon -e icanon -e -echo -e echo | tr '\\n' ' '; echo; echo DONE; sleep 600";

}  // namespace brental::testing
