// Running a tool (zip, tmux) from the test support and the packet builder,
// and the error texts they share. Every program they start leads a process
// group of its own, which is ended with it, so that a test leaves nothing
// running: not what the program started, nor the program itself after a
// time limit or a test that failed on the way.
#ifndef BRENTAL_TOOLS_PROGRAM_RUNNER_H_
#define BRENTAL_TOOLS_PROGRAM_RUNNER_H_

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_process_posix.h"

namespace brental::tools {

// One program in a process group of its own, and everything it starts there.
class ChildGroup {
 public:
  // Starts path as start_child does, in a group of its own; started() says
  // whether it was, start_error() why not.
  ChildGroup(const std::string& path, const std::vector<std::string>& argv, ChildOptions options);
  // Takes over a child that leads a group already (forkpty's).
  explicit ChildGroup(pid_t leader);
  // end(): a test that fails half-way leaves nothing behind.
  ~ChildGroup();
  ChildGroup(const ChildGroup&) = delete;
  ChildGroup& operator=(const ChildGroup&) = delete;

  bool started() const { return pid_ > 0; }
  int start_error() const { return start_error_; }
  // Requires: started() and end() not called yet (else -1).
  pid_t pid() const { return waited_ ? -1 : pid_; }
  // True once the program has ended; whatever it left running is killed
  // then, so that nothing holds its pipes open.
  bool ended();
  // Kills the group (the program too, while it runs) and waits for the
  // program; later calls give the same result.
  ProgramExit end();

 private:
  pid_t pid_ = -1;
  int start_error_ = 0;
  bool waited_ = false;
  ProgramExit exit_;
};

// Reads each descriptor into its text until every one is closed and the
// program has ended, or until limit: then the group is killed and
// *timed_out set. Closes the descriptors; returns how the program ended.
ProgramExit collect_output(ChildGroup& group,
                           const std::vector<std::pair<int, std::string*>>& outputs,
                           std::chrono::seconds limit, bool* timed_out);

// Runs argv[0] (looked up in PATH) with the given arguments, no shell, standard input from
// /dev/null, TZ=UTC0 in its environment. *output receives its standard output and error together,
// *exit_status its exit status (-1 when killed by a signal, or after a generous time limit, with a
// line that says so in *output). Returns false only when the program cannot be started.
bool run_program(const std::vector<std::string>& argv, std::string* output, int* exit_status,
                 std::string* error);

// Stores text in *error when error is not null.
void set_error(std::string* error, std::string text);
// The system's text for an errno value.
std::string errno_text(int err);

}  // namespace brental::tools

#endif  // BRENTAL_TOOLS_PROGRAM_RUNNER_H_
