// The long options that may come before the packet argument, as Linux tools
// take them: --help (-h), --version (-V), --html FILE, --json FILE,
// --no-limits, --full-names, --reports KEYS, and "--" to end them. An argument that names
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
  std::string reports;      // --reports: menu keys to run without the menu; empty: none
};

// The --html or --json name that writes to standard output: the screen's
// own text then goes to standard error.
inline constexpr const char* kStandardOutputName = "-";

// Whether --html or --json writes to standard output.
inline bool writes_to_standard_output(const LongOptions& options) {
  return options.html_file == kStandardOutputName || options.json_file == kStandardOutputName;
}

// The usage of a command line that names no packet; the help text of
// --help; the version of --version.
extern const char* const kUsage;
extern const char* const kHelpText;
extern const std::string kVersionText;

// Takes the long options from the front of the command line (after
// argv[0]) and returns the command line without them. Throws FatalError
// with the usage for an unknown option, one without its value, and
// --html - with --json - (one standard output cannot take both).
std::vector<std::string> take_long_options(Env& env, const std::vector<std::string>& arguments,
                                           LongOptions& options);

// Whether the command line's long options send the page or the document
// to standard output, asked before the console is made; a command line
// they do not read gives false, and the run then says why.
bool sends_document_to_standard_output(Env& env, const std::vector<std::string>& arguments);

// Ends the run as a wrong option does: the problem, then the usage.
[[noreturn]] void refuse_option(const std::string& problem);

}  // namespace brental
