// The options after the packet argument: @listfile, !logfile, /Q, /S date,
// /BW and /C. Each accepted option prints one confirmation line.
#pragma once

#include <string>

namespace brental {

struct Program;

// Decodes one argument. The tests for '@', '!' and '/' follow one another
// on the same, shrinking text, so "@!NAME" creates the list file "!NAME"
// and then the log file "NAME". Throws FatalError when a list or log file
// cannot be created (after removing the scratch directory).
void apply_option(Program& program, std::string argument);

}  // namespace brental
