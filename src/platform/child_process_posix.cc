#include "platform/child_process_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace brental {
namespace {

bool same_name(const char* entry, const std::string& override_entry) {
  const size_t equals = override_entry.find('=');
  const size_t length = equals == std::string::npos ? override_entry.size() : equals;
  return std::strncmp(entry, override_entry.c_str(), length) == 0 && entry[length] == '=';
}

// A SIGCHLD that this program was started ignoring (the disposition is
// inherited) has the system reap every child at once: waitpid could then
// not tell how the child ended, and a failed archiver would pass for one
// that succeeded. Its default action changes nothing else here.
void let_children_be_waited_for() {
  struct sigaction current {};
  if (::sigaction(SIGCHLD, nullptr, &current) != 0 || current.sa_handler != SIG_IGN) return;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(SIGCHLD, &default_action, nullptr);
}

}  // namespace

pid_t start_child(const std::string& path, const std::vector<std::string>& argv,
                  const ChildOptions& options, int* start_error) {
  let_children_be_waited_for();
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& word : argv) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);

  std::vector<char*> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const std::string& o : options.environment_overrides) replaced |= same_name(*entry, o);
    if (!replaced) environment.push_back(*entry);
  }
  for (const std::string& o : options.environment_overrides) {
    environment.push_back(const_cast<char*>(o.c_str()));
  }
  environment.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.input_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.input_fd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.input_path.c_str(), O_RDONLY,
                                     0);
  }
  if (options.output_fd >= 0) posix_spawn_file_actions_adddup2(&actions, options.output_fd, 1);
  if (options.error_fd >= 0) posix_spawn_file_actions_adddup2(&actions, options.error_fd, 2);
  for (int fd : options.closed_descriptors) posix_spawn_file_actions_addclose(&actions, fd);
  if (!options.working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (options.default_signals) {
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      sigaddset(&defaults, signal_number);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
  }
  if (options.own_process_group) posix_spawnattr_setpgroup(&attributes, 0);
  const short flags = static_cast<short>((options.default_signals ? POSIX_SPAWN_SETSIGDEF : 0) |
                                         (options.own_process_group ? POSIX_SPAWN_SETPGROUP : 0));
  posix_spawnattr_setflags(&attributes, flags);
  pid_t child = -1;
  const int spawned = options.search_path
                          ? ::posix_spawnp(&child, path.c_str(), &actions, &attributes,
                                           arguments.data(), environment.data())
                          : ::posix_spawn(&child, path.c_str(), &actions, &attributes,
                                          arguments.data(), environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    if (start_error != nullptr) *start_error = spawned;
    return -1;
  }
  return child;
}

ProgramExit wait_for_child(pid_t child) {
  ProgramExit result;
  result.started = true;
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(wait_status)) {
    result.exited = true;
    result.exit_code = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    result.signal = WTERMSIG(wait_status);
  }
  return result;
}

bool child_has_ended(pid_t child) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
    if (errno != EINTR) return true;  // not a child of ours (any more): nothing to wait for
  }
  return info.si_pid == child;
}

void kill_process_group(pid_t leader) {
  if (leader > 0) ::kill(-leader, SIGKILL);
}

}  // namespace brental
