// The options after the packet argument: @listfile, !logfile, /Q, /S date,
// /BW and /C. Each accepted option prints one confirmation line.
#pragma once

#include <string>
#include <vector>

namespace brental {

struct Program;

// Decodes one argument. The tests for '@', '!' and '/' follow one another
// on the same, shrinking text, so "@!NAME" creates the list file "!NAME"
// and then the log file "NAME". A list or log name is upper-cased in its
// last part unless a file is there under the name as typed. Throws
// FatalError when a list or log file cannot be created (after removing
// the scratch directory), and when check_list_or_log_name refuses it (a
// packet of packet_paths, the configuration, the store, the scratch
// directory, another output, a FIFO): creating it would empty it. An
// argument that starts with none of them is ignored, and said to be.
void apply_option(Program& program, std::string argument,
                  const std::vector<std::string>& packet_paths);

// Tells on the screen only that an argument is ignored, and why, with the
// hint that a wildcard the shell expanded gives extra arguments: brental
// *.QWK /Q reads one packet and loses /Q. A long option there is told
// that it belongs before the packet.
void show_ignored_argument(Program& program, const std::string& argument, const char* why);

}  // namespace brental
