#include "support/pipe_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "support/test_text.h"

extern char** environ;

namespace brental::testing {
namespace {

// Generous: the sanitizer build starts slowly. Only a hang reaches it.
constexpr auto kWaitLimit = std::chrono::seconds(60);

}  // namespace

PipeRun::PipeRun(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& launcher) {
  std::vector<std::string> storage = launcher;
  storage.push_back(sandbox.program_dir() + "/brental");
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);

  int in_pipe[2], out_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, sandbox.work_dir().c_str());
  // The signals the tests send act by default, however the suite was started
  // (a background job of a script ignores Ctrl-C); a launcher may change that.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, signal_number);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int spawned =
      ::posix_spawnp(&child_, storage[0].c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  input_fd_ = in_pipe[1];
  output_fd_ = out_pipe[0];
  if (spawned != 0) {
    child_ = -1;
    throw std::runtime_error("cannot start brental");
  }
}

PipeRun::~PipeRun() {
  if (input_fd_ >= 0) ::close(input_fd_);
  if (output_fd_ >= 0) ::close(output_fd_);
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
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
  if (child_ > 0) ::kill(child_, signal_number);
}

int PipeRun::finish() {
  if (input_fd_ >= 0) ::close(input_fd_);
  input_fd_ = -1;
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (read_some(200)) {
    if (std::chrono::steady_clock::now() > deadline) {
      output_ += "\n[test harness: brental did not finish in time]";
      ::kill(child_, SIGKILL);
      break;
    }
  }
  int wait_status = 0;
  while (::waitpid(child_, &wait_status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace brental::testing
