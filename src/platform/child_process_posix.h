// Starting another program and waiting for it, without a shell: the one
// place that spawns, for the archiver and for the test tools alike.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "util/env.h"

namespace brental {

struct ChildOptions {
  // Look the program up along PATH instead of running the path as written.
  bool search_path = false;
  // Descriptors for the child's standard output and error; -1 keeps the
  // program's own. Standard input is /dev/null unless the caller names a
  // file, so a child can neither read typed keys nor stop on a question.
  int output_fd = -1;
  int error_fd = -1;
  std::string input_path = "/dev/null";
  // A descriptor for the child's standard input instead; -1: input_path.
  int input_fd = -1;
  // Standard descriptors (0, 1, 2) closed in the child, after the above.
  std::vector<int> closed_descriptors;
  // The signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT) act by
  // default in the child, even when this program was started ignoring them.
  bool default_signals = false;
  // The child leads a process group of its own, so that whatever it starts
  // can be ended with it (the test tools). The archiver stays in Brental's
  // group, where a Ctrl-C at the terminal reaches it too.
  bool own_process_group = false;
  // The child's working directory; empty keeps the program's own.
  std::string working_directory;
  // Entries "NAME=value" that replace or add to the program's environment.
  std::vector<std::string> environment_overrides;
};

// Starts path with argv (argv[0] first). Returns the child's pid, or -1 with
// the reason in *start_error.
pid_t start_child(const std::string& path, const std::vector<std::string>& argv,
                  const ChildOptions& options, int* start_error);

// Waits until the child has ended, through interrupted waits.
ProgramExit wait_for_child(pid_t child);

// True once the child has ended. It is not waited for: until it is, its pid
// (and so the number of the group it leads) cannot pass to another program.
bool child_has_ended(pid_t child);

// SIGKILL to every program in the process group that leader leads, the
// leader too while it runs; a group that is gone already is no error.
void kill_process_group(pid_t leader);

}  // namespace brental
