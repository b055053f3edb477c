// The POSIX Env's programs and surroundings: running an archiver, the
// search path and environment, and where the program lies.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/child_process_posix.h"
#include "platform/env_posix.h"
#include "util/interrupt.h"

namespace brental {

bool PosixEnv::is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

ProgramExit PosixEnv::run_program(const std::string& path, const std::vector<std::string>& argv) {
  ProgramExit result;
  int start_error = 0;
  const pid_t child = start_child(path, argv, ChildOptions{}, &start_error);
  if (child < 0) {
    result.start = Status::failed(start_error);
    return result;
  }
  result = wait_for_child(child);
  // A Ctrl-C reached the archiver too; act on it now that it has ended.
  check_interrupt();
  return result;
}

std::string PosixEnv::search_path() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "";
}

std::string PosixEnv::environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value == nullptr ? "" : value;
}

std::string PosixEnv::executable_path() {
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return "";
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

}  // namespace brental
