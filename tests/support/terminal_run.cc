#include "support/terminal_run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/test_text.h"
#include "tools/program_runner.h"

namespace brental::testing {
namespace {

constexpr const char* kSession = "brental";
// Generous: the sanitizer build starts slowly, and more so on a loaded
// machine. Only a hang reaches it.
constexpr auto kWaitLimit = std::chrono::seconds(120);

}  // namespace

TerminalRun run_in_terminal(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& extra_env) {
  std::vector<std::string> storage{sandbox.program_dir() + "/brental"};
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string work_dir = sandbox.work_dir();

  TerminalRun run;
  int master = -1;
  struct winsize size = {25, 80, 0, 0};
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return run;
  if (child == 0) {
    if (::chdir(work_dir.c_str()) != 0) ::_exit(127);
    for (const auto& [key, value] : extra_env) ::setenv(key.c_str(), value.c_str(), 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // forkpty's child leads a session and a group of its own: whatever it
  // leaves running is killed once it has ended, so that nothing holds the
  // terminal open, and everything at the time limit.
  tools::ChildGroup group(child);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      run.out += "\n[test harness: brental did not finish in time]";
      break;
    }
    group.ended();
    struct pollfd fd = {master, POLLIN, 0};
    if (::poll(&fd, 1, 1000) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO: the program has ended
    run.out.append(buffer, static_cast<size_t>(got));
  }
  ::close(master);
  const ProgramExit exit = group.end();
  run.status = exit.exited ? exit.exit_code : 128 + exit.signal;
  return run;
}

bool tmux_installed() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (!directory.empty() && ::access((directory + "/tmux").c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TmuxSession::TmuxSession(const Sandbox& sandbox)
    : socket_(sandbox.root() + "/tmux.socket"), work_dir_(sandbox.work_dir()) {}

TmuxSession::~TmuxSession() {
  if (!started_) return;
  // The server's end hangs up on the panes, which a program that ignores
  // SIGHUP (nohup) outlives: each pane's process group is killed first.
  std::istringstream panes(tmux({"list-panes", "-s", "-t", kSession, "-F", "#{pane_pid}"}));
  for (pid_t pane; panes >> pane;) kill_process_group(pane);
  tmux({"kill-session", "-t", kSession});
  tmux({"kill-server"});
}

std::string TmuxSession::tmux(std::vector<std::string> arguments, int* status) {
  arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
  std::string output, error;
  int exit_status = -1;
  if (!tools::run_program(arguments, &output, &exit_status, &error)) {
    ADD_FAILURE() << "cannot run tmux: " << error;
  }
  if (status != nullptr) *status = exit_status;
  return output;
}

bool TmuxSession::start(const std::string& command, std::string* output) {
  return start_sized(command, 100, 50, output);
}

bool TmuxSession::start_sized(const std::string& command, int columns, int rows,
                              std::string* output) {
  int status = -1;
  // LeakSanitizer's stop-the-world at exit can deadlock, spinning for good,
  // when the pane's terminal is torn down under it at the end of a test; the
  // tests through pipes check for leaks instead.
  const std::string shown =
      tmux({"new-session", "-d", "-e", "ASAN_OPTIONS=detect_leaks=0", "-x", std::to_string(columns),
            "-y", std::to_string(rows), "-s", kSession, "-c", work_dir_, command},
           &status);
  if (output != nullptr) *output = shown;
  started_ = true;
  return status == 0;
}

void TmuxSession::send_keys(const std::string& keys) {
  tmux({"send-keys", "-t", kSession, keys});
}

void TmuxSession::send_text(const std::string& text) {
  tmux({"send-keys", "-t", kSession, "-l", text});
}

std::string TmuxSession::capture(bool colours) {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-S", "-", "-t", kSession};
  if (colours) arguments.insert(arguments.begin() + 1, "-e");
  return tmux(arguments);
}

std::string TmuxSession::capture_visible() {
  return tmux({"capture-pane", "-p", "-t", kSession});
}

void TmuxSession::resize(int columns, int rows) {
  tmux(
      {"resize-window", "-t", kSession, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::pane_tty() {
  std::string tty = tmux({"display-message", "-p", "-t", kSession, "#{pane_tty}"});
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  return tty;
}

std::string terminal_modes(const std::string& tty) {
  std::string output, error;
  int status = -1;
  if (!tools::run_program({"stty", "-F", tty, "-a"}, &output, &status, &error) || status != 0) {
    return "[stty failed: " + error + "]";
  }
  std::string modes;
  std::istringstream words(output);
  std::string word;
  while (words >> word) {
    if (!word.empty() && word.back() == ';') word.pop_back();
    if (word == "icanon" || word == "-icanon" || word == "echo" || word == "-echo") {
      modes += (modes.empty() ? "" : " ") + word;
    }
  }
  return modes;
}

bool TmuxSession::wait_for(const std::function<bool(const std::string&)>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready(capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::wait_for_text(const std::string& text, int times) {
  return wait_for([&](const std::string& pane) { return count_of(pane, text) >= times; });
}

}  // namespace brental::testing
