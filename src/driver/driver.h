// The program driver: start-up, the loop over the packet files, the menu
// and shutdown.
#pragma once

#include <string>
#include <vector>

namespace brental {

struct Program;

// Runs Brental with the command line (arguments[0] is the program's own
// path). Returns the exit status: 0 after a normal run, 1 after a fatal
// error (a list or log file that could not be written in full included),
// 128 + signal after an interrupt. The log is written out on every path.
int run_main(Program& program, const std::vector<std::string>& arguments);

}  // namespace brental
