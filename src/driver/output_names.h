// The one refusal for every output name of a run: the list and log files
// and the files of --html and --json. Creating or replacing an output
// destroys what was there, so a name that leads to an input of the run
// (a packet, BRENTAL.CFG, the date store), to another output of the same
// run, or, for the page and the document, to a file that Brental did not
// write, is refused before anything is written.
#pragma once

#include <string>
#include <vector>

namespace brental {

struct Program;

// Throws FatalError (one line naming the file and why, exit status 1) when
// name leads to a packet of packet_paths, to the configuration, to a file
// of the date store (store_files), to the scratch directory, into it or
// to its lock, or to an output named before (Program::outputs: the page
// and the document, and the list and log files named before). A file is
// the same by device and inode, whatever case or links lead there, and a
// name is the same by its resolved path, whether the file exists or not.
void refuse_input_or_output(Program& program, const std::string& name,
                            const std::vector<std::string>& packet_paths);

// The checks of a list or log name: those above, and a FIFO, a socket or
// a block device is refused (a character device such as /dev/null is not).
void check_list_or_log_name(Program& program, const std::string& name,
                            const std::vector<std::string>& packet_paths);

// The checks of --html and --json, before anything is written: those above,
// and an existing file must be an empty regular file or one that holds what
// Brental writes there (a page of its own, its JSON document); a directory,
// a device, a FIFO or any other file is refused.
void check_report_file_names(Program& program, const std::vector<std::string>& packet_paths);

}  // namespace brental
