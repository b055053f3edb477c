#include "driver/command_line.h"

#include "util/fatal_error.h"
#include "util/file_search.h"
#include "util/version.h"

namespace brental {

const std::string kVersionText = std::string(kProgramVersion) + "\r\n";

const char* const kHelpText =
    "Usage: brental [--html FILE] [--json FILE] [--no-limits] [--full-names]\r\n"
    "               [--reports KEYS]\r\n"
    "               <QWK-file> [@listfile] [!logfile] [/Q] [/C[from#-to#] | /C!]\r\n"
    "               [/SYY-MM-DD | /SYY/MM/DD] [/BW]\r\n"
    "       brental --help | --version\r\n"
    "\r\n"
    "Reads QWK mail packets and shows what their message headers tell: messages\r\n"
    "per hour and weekday, top senders, subjects and receivers, and in count-it\r\n"
    "mode the messages of every day across runs. Quote a packet name with\r\n"
    "wildcards ('*.QWK') so that all matching packets are read.\r\n"
    "\r\n"
    "  --html FILE  write the statistics as a page at the end of the run\r\n"
    "  --json FILE  write the statistics as a JSON document (FILE - for either:\r\n"
    "               standard output, the screen's text then on standard error)\r\n"
    "  --no-limits  count more than 799 people and 1499 subjects\r\n"
    "  --full-names names and subjects in full, from HEADERS.DAT or QWKE lines\r\n"
    "  --reports KEYS  the menu entries of KEYS (1234567A) in order, no menu,\r\n"
    "               no pauses; then the run ends\r\n"
    "  @listfile    one line per counted message, as BRENTAL.CFG's template says\r\n"
    "  !logfile     a plain copy of every report screen\r\n"
    "  /Q           no menu: end after reading the packets\r\n"
    "  /C /C3-7 /C! count-it mode: per-day counts kept across runs\r\n"
    "  /S94-05-03   count only messages written on that day or later\r\n"
    "  /BW          BlueWave mode (changes nothing)\r\n"
    "\r\n"
    "BRENTAL.CFG is read from $BRENTAL_HOME, beside the program, ~/.config/brental/\r\n"
    "or the system's directory, the first found; see the manual page brental(1).\r\n"
    "\r\n";

const char* const kUsage =
    "Usage: <QWK-file> [@listfile] [!logfile] [/Q] [/C[from#-to#] | /C!]\r\n"
    "                  [/SYY-MM-DD | /SYY/MM/DD] [/BW]";

void refuse_option(const std::string& problem) {
  throw FatalError("ERROR: " + problem + " (see 'brental --help').\r\n" + kUsage);
}

std::vector<std::string> take_long_options(Env& env, const std::vector<std::string>& arguments,
                                           LongOptions& options) {
  size_t i = 1;
  while (i < arguments.size()) {
    std::string argument = arguments[i];
    // -h and -V as the short forms, under the same rule: a file of that name
    // is the packet.
    if (argument == "-h") argument = "--help";
    if (argument == "-V") argument = "--version";
    if (argument.rfind("--", 0) != 0 || !find_matching_files(env, arguments[i]).empty()) break;
    ++i;
    if (argument == "--") break;
    if (argument == "--help") {
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    if (argument == "--no-limits") {
      options.no_limits = true;
      continue;
    }
    if (argument == "--full-names") {
      options.full_names = true;
      continue;
    }
    // "--html FILE" or "--html=FILE", and "--reports KEYS".
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::string* value = name == "--html"      ? &options.html_file
                         : name == "--json"    ? &options.json_file
                         : name == "--reports" ? &options.reports
                                               : nullptr;
    if (value == nullptr) refuse_option("Unknown option '" + name + "'");
    if (equals != std::string::npos) {
      *value = argument.substr(equals + 1);
    } else if (i < arguments.size()) {
      *value = arguments[i++];
    }
    if (value->empty()) {
      refuse_option("Option '" + name + "' needs " +
                    (value == &options.reports ? "the keys of menu entries, such as 1234567A"
                                               : "a file name"));
    }
  }
  if (options.html_file == kStandardOutputName && options.json_file == kStandardOutputName) {
    refuse_option(
        "--html - and --json - cannot both write to standard output; give one of them a file "
        "name");
  }
  std::vector<std::string> rest{arguments.empty() ? std::string() : arguments[0]};
  rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
  return rest;
}

bool sends_document_to_standard_output(Env& env, const std::vector<std::string>& arguments) {
  LongOptions options;
  try {
    take_long_options(env, arguments, options);
  } catch (const FatalError&) {
    return false;
  }
  return writes_to_standard_output(options);
}

}  // namespace brental
