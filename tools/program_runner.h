// Running a tool (zip, tmux) from the test support and the packet builder,
// and the error texts they share.
#ifndef BRENTAL_TOOLS_PROGRAM_RUNNER_H_
#define BRENTAL_TOOLS_PROGRAM_RUNNER_H_

#include <string>
#include <vector>

namespace brental::tools {

// Runs argv[0] (looked up in PATH) with the given arguments, no shell, standard input from
// /dev/null, TZ=UTC0 in its environment. *output receives its standard output and error together,
// *exit_status its exit status (-1 when killed by a signal). Returns false only when the program
// cannot be started.
bool run_program(const std::vector<std::string>& argv, std::string* output, int* exit_status,
                 std::string* error);

// Stores text in *error when error is not null.
void set_error(std::string* error, std::string text);
// The system's text for an errno value.
std::string errno_text(int err);

}  // namespace brental::tools

#endif  // BRENTAL_TOOLS_PROGRAM_RUNNER_H_
