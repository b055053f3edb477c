// The long options that may come before the packet argument, as Linux tools
// take them: --help (-h), --version (-V), --html FILE, --json FILE,
// --no-limits, --full-names, and "--" to end them. An argument that names
// an existing file is always the packet
// argument, so a packet called "--help" is still read.
#pragma once

#include <string>
#include <vector>

#include "util/env.h"

namespace brental {

struct LongOptions {
  bool help = false;
  bool version = false;
  bool no_limits = false;   // the name tables grow past 799 people, 1499 subjects
  std::string html_file;    // the report page to write; empty: none
  std::string json_file;    // the JSON document to write; empty: none
  bool full_names = false;  // names and subjects from HEADERS.DAT and QWKE lines
};

// The usage of a command line that names no packet; the help text of
// --help; the version of --version.
extern const char* const kUsage;
extern const char* const kHelpText;
extern const std::string kVersionText;

// Takes the long options from the front of the command line (after
// argv[0]) and returns the command line without them. Throws FatalError
// with the usage for an unknown option or one without its value.
std::vector<std::string> take_long_options(Env& env, const std::vector<std::string>& arguments,
                                           LongOptions& options);

}  // namespace brental
