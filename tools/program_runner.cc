#include "tools/program_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/child_process_posix.h"

namespace brental::tools {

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
  int start_error = 0;
  const pid_t pid = start_child(argv[0], argv, options, &start_error);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    set_error(error, "cannot run " + argv[0] + ": " + errno_text(start_error));
    return false;
  }

  std::string collected;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      collected.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);

  const ProgramExit exit = wait_for_child(pid);
  if (output != nullptr) *output = std::move(collected);
  if (exit_status != nullptr) *exit_status = exit.exited ? exit.exit_code : -1;
  return true;
}

}  // namespace brental::tools
