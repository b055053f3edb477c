#include "tools/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brental::tools {
namespace {

// Only a hang reaches it: a packet zipped under the sanitizers on a loaded
// machine takes seconds.
constexpr std::chrono::seconds kToolTimeLimit{300};

}  // namespace

ChildGroup::ChildGroup(const std::string& path, const std::vector<std::string>& argv,
                       ChildOptions options) {
  options.own_process_group = true;
  pid_ = start_child(path, argv, options, &start_error_);
}

ChildGroup::ChildGroup(pid_t leader) : pid_(leader) {}

ChildGroup::~ChildGroup() {
  end();
}

bool ChildGroup::ended() {
  if (waited_) return true;
  if (!started() || !child_has_ended(pid_)) return false;
  kill_process_group(pid_);
  return true;
}

ProgramExit ChildGroup::end() {
  if (started() && !waited_) {
    // Killed before the wait: the program's pid names the group until then.
    kill_process_group(pid_);
    exit_ = wait_for_child(pid_);
    waited_ = true;
  }
  return exit_;
}

ProgramExit collect_output(ChildGroup& group,
                           const std::vector<std::pair<int, std::string*>>& outputs,
                           std::chrono::seconds limit, bool* timed_out) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<struct pollfd> fds;
  for (const auto& output : outputs) fds.push_back({output.first, POLLIN, 0});
  size_t open_count = fds.size();
  *timed_out = false;
  while (!(group.ended() && open_count == 0)) {
    if (std::chrono::steady_clock::now() > deadline) {
      *timed_out = true;
      break;
    }
    // With every descriptor closed, only the program's end is awaited.
    if (::poll(fds.data(), fds.size(), open_count > 0 ? 200 : 20) <= 0) continue;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        outputs[i].second->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (const auto& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  return group.end();
}

void set_error(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

std::string errno_text(int err) {
  return std::strerror(err);
}

bool run_program(const std::vector<std::string>& argv, std::string* output, int* exit_status,
                 std::string* error) {
  if (argv.empty()) {
    set_error(error, "no program to run");
    return false;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    set_error(error, "cannot create pipe: " + errno_text(errno));
    return false;
  }
  ChildOptions options;
  options.search_path = true;
  options.output_fd = fds[1];
  options.error_fd = fds[1];
  // The archive's DOS times are local times; a fixed zone makes them machine-independent.
  options.environment_overrides = {"TZ=UTC0"};
  ChildGroup group(argv[0], argv, options);
  ::close(fds[1]);
  if (!group.started()) {
    ::close(fds[0]);
    set_error(error, "cannot run " + argv[0] + ": " + errno_text(group.start_error()));
    return false;
  }

  std::string collected;
  bool timed_out = false;
  const ProgramExit exit =
      collect_output(group, {{fds[0], &collected}}, kToolTimeLimit, &timed_out);
  if (timed_out) collected += "\n[test harness: " + argv[0] + " did not finish in time]";
  if (output != nullptr) *output = std::move(collected);
  if (exit_status != nullptr) *exit_status = exit.exited && !timed_out ? exit.exit_code : -1;
  return true;
}

}  // namespace brental::tools
