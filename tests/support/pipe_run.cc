#include "support/pipe_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "platform/child_process_posix.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

// Generous: the sanitizer build starts slowly. Only a hang reaches it.
constexpr auto kWaitLimit = std::chrono::seconds(120);

}  // namespace

PipeRun::PipeRun(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                 const PipeRunOptions& options) {
  std::vector<std::string> argv = options.launcher;
  argv.push_back(sandbox.program_dir() + "/brental");
  argv.insert(argv.end(), arguments.begin(), arguments.end());

  int in_pipe[2], out_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  ChildOptions child_options;
  child_options.search_path = true;
  child_options.input_fd = in_pipe[0];
  child_options.output_fd = out_pipe[1];
  child_options.error_fd = out_pipe[1];
  int error_fd = -1;
  if (!options.error_file.empty()) {
    error_fd = ::open(options.error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    child_options.error_fd = error_fd;
  }
  if (options.reader_gone) {
    ::close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  child_options.working_directory =
      options.working_directory.empty() ? sandbox.work_dir() : options.working_directory;
  child_options.environment_overrides = options.environment;
  child_options.default_signals = true;
  child_ = std::make_unique<tools::ChildGroup>(argv[0], argv, child_options);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  if (error_fd >= 0) ::close(error_fd);
  input_fd_ = in_pipe[1];
  output_fd_ = out_pipe[0];
  output_ended_ = output_fd_ < 0;
  if (!child_->started()) throw std::runtime_error("cannot start brental");
}

PipeRun::~PipeRun() {
  if (input_fd_ >= 0) ::close(input_fd_);
  if (output_fd_ >= 0) ::close(output_fd_);
}

bool PipeRun::read_some(int timeout_ms) {
  if (output_ended_) return false;
  struct pollfd ready = {output_fd_, POLLIN, 0};
  const int waited = ::poll(&ready, 1, timeout_ms);
  if (waited <= 0) return true;
  char buffer[65536];
  const ssize_t got = ::read(output_fd_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {
    output_ended_ = true;
    return false;
  }
  output_.append(buffer, static_cast<size_t>(got));
  return true;
}

bool PipeRun::wait_for_output(const std::string& text, int times) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (count_of(output_, text) < times) {
    if (std::chrono::steady_clock::now() > deadline || !read_some(200)) return false;
  }
  return true;
}

void PipeRun::send(const std::string& keys) {
  size_t done = 0;
  while (done < keys.size()) {
    const ssize_t wrote = ::write(input_fd_, keys.data() + done, keys.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // the program has ended
    done += static_cast<size_t>(wrote);
  }
}

void PipeRun::send_signal(int signal_number) {
  if (child_->pid() > 0) ::kill(child_->pid(), signal_number);
}

void PipeRun::close_input() {
  if (input_fd_ >= 0) ::close(input_fd_);
  input_fd_ = -1;
}

void PipeRun::close_output() {
  if (output_fd_ >= 0) ::close(output_fd_);
  output_fd_ = -1;
  output_ended_ = true;
}

int PipeRun::finish() {
  close_input();
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  // Once the program has ended, what it left running is killed, so that
  // nothing keeps the output open.
  for (;;) {
    const bool ended = child_->ended();
    const bool output_open = read_some(200);
    if (ended && !output_open) break;
    if (std::chrono::steady_clock::now() > deadline) {
      output_ += "\n[test harness: brental did not finish in time]";
      break;
    }
    if (!output_open) ::poll(nullptr, 0, 20);  // the output has ended; the program not yet
  }
  const ProgramExit exit = child_->end();
  return exit.exited ? exit.exit_code : 128 + exit.signal;
}

}  // namespace brental::testing
