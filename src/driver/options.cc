#include "driver/options.h"

#include <cerrno>
#include <cstring>

#include "driver/count_it_option.h"
#include "driver/output_names.h"
#include "driver/program.h"
#include "util/calendar_rules.h"
#include "util/fatal_error.h"
#include "util/interrupt.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The file names of '@' and '!' are used in upper case, in their last path
// component only: the directories stay as typed, since upper-casing them
// would name other directories on a file system that tells case apart. A
// file that is there under the name as typed (/dev/null, a link, a list
// of an earlier run) is that file, and keeps its name.
std::string file_name_of_option(Env& env, const std::string& rest) {
  if (!rest.empty() && env.status(rest).type != FileType::missing) return rest;
  std::string name = rest;
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  for (size_t i = start; i < name.size(); ++i) name[i] = fold_ascii_upper(name[i]);
  return name;
}

std::unique_ptr<WritableFile> create_output_file(Program& program, const std::string& name,
                                                 const char* purpose,
                                                 const std::vector<std::string>& packet_paths) {
  // Creating a file empties it: a name that leads to an input or to
  // another output of the run would destroy it.
  check_list_or_log_name(program, name, packet_paths);
  std::unique_ptr<WritableFile> file;
  if (const Status created = program.env.create_writable(name, &file); !created.ok()) {
    // An open that a signal cut short ends the run as the signal does.
    check_interrupt();
    throw FatalError("ERROR creating file " + name + " (" + created.reason() + ") !\r\n",
                     ScratchCleanup::remove);
  }
  program.outputs.push_back(NamedOutput{name, std::string(purpose) + " file"});
  program.printer.screen_printf("Opening file %s for %s output...\r\n", name.c_str(), purpose);
  return file;
}

// Whether each of the three fields holds a digit and the day they name is
// the day the calendar made of them (no month 13, no 30 February).
bool names_its_day(std::string_view text, const YearMonthDay& typed, const CalendarDate& day) {
  std::string_view parts[3];
  if (split_fields(text, "-/", parts, 3) != 3) return false;
  for (std::string_view part : parts) {
    if (part.find_first_of("0123456789") == std::string_view::npos) return false;
  }
  return day.year_month_day() == typed;
}

void read_cutoff_date(Program& program, std::string_view text) {
  // Year, month and day.
  const DateFields fields = read_date_fields(text, "-/");
  const YearMonthDay typed{full_year(fields.first), fields.second, fields.third};
  program.settings.cutoff_date = typed;
  const std::string day = program.settings.cutoff_date.text();
  program.printer.screen_printf("Will count only letters written after %s\r\n", day.c_str());
  // The day is read as it always was; the user learns when it was made up.
  if (!names_its_day(text, typed, program.settings.cutoff_date)) {
    program.printer.screen_printf("Warning: '%.*s' is no valid date; the run counts from %s\r\n",
                                  static_cast<int>(text.size()), text.data(), day.c_str());
  }
}

}  // namespace

void show_ignored_argument(Program& program, const std::string& argument, const char* why) {
  // A long option after the packet is the usual slip, not an expanded wildcard.
  if (argument.rfind("--", 0) == 0) {
    const bool needs_file = argument == "--html" || argument == "--json";
    program.printer.screen_printf(
        "Ignoring '%s': long options come before the packet: brental %s%s %s\r\n", argument.c_str(),
        argument.c_str(), needs_file ? " FILE" : "", program.settings.packet_argument.c_str());
    return;
  }
  program.printer.screen_printf("Ignoring '%s': %s. Quote wildcards: brental '*.QWK' /Q\r\n",
                                argument.c_str(), why);
}

void apply_option(Program& program, std::string argument,
                  const std::vector<std::string>& packet_paths) {
  const std::string as_typed = argument;
  normalize_name(argument, program.config.blank_quotes);
  if (argument.empty() || (argument[0] != '@' && argument[0] != '!' && argument[0] != '/')) {
    show_ignored_argument(program, as_typed, "not an option (@, ! or /)");
    return;
  }
  if (!argument.empty() && argument[0] == '@') {
    argument.erase(0, 1);
    const std::string name = file_name_of_option(program.env, argument);
    program.list_writer.set_list_file(create_output_file(program, name, "list", packet_paths),
                                      name);
    argument = name;
  }
  if (!argument.empty() && argument[0] == '!') {
    argument.erase(0, 1);
    const std::string name = file_name_of_option(program.env, argument);
    program.printer.set_log_file(create_output_file(program, name, "log", packet_paths), name);
    argument = name;
  }
  if (argument.size() < 2 || argument[0] != '/') return;
  switch (fold_ascii_upper(argument[1])) {
    case 'Q':
      program.settings.quick_quit = true;
      program.printer.screen_printf("Quick-quit mode on\r\n");
      break;
    case 'S':
      if (argument.size() > 2) read_cutoff_date(program, std::string_view(argument).substr(2));
      break;
    case 'B':
      if (argument.size() > 2 && fold_ascii_upper(argument[2]) == 'W') {
        program.printer.screen_printf("BlueWave mode on\r\n");
      }
      break;
    case 'C':
      program.settings.count_it_mode = true;
      program.printer.screen_printf("Count-it mode on\r\n");
      apply_count_it_option(program.date_store, program.env, program.console,
                            program.config.store_dir, program.settings.packet_argument,
                            packet_paths, std::string_view(argument).substr(2));
      break;
    default:
      break;
  }
}

}  // namespace brental
