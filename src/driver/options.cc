#include "driver/options.h"

#include "util/calendar_rules.h"
#include "driver/program.h"
#include "util/fatal_error.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The file names of '@' and '!' are used in upper case, in their last path
// component only: the directories stay as typed, since upper-casing them
// would name other directories on a file system that tells case apart.
std::string file_name_of_option(const std::string& rest) {
  std::string name = rest;
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  for (size_t i = start; i < name.size(); ++i) name[i] = fold_ascii_upper(name[i]);
  return name;
}

// Creating a file empties it: a name that leads to a packet, to the
// configuration or to the date store (in another case, through a link)
// would destroy it.
void refuse_input_file(Program& program, const std::string& name,
                       const std::vector<std::string>& packet_paths) {
  Env& env = program.env;
  const FileStatus target = env.target_status(name);
  if (target.type == FileType::missing) return;
  const auto refuse = [&](const std::string& what) {
    throw FatalError("ERROR creating file " + name + ": it is the " + what + " !\r\n",
                     ScratchCleanup::remove);
  };
  for (const std::string& packet : packet_paths) {
    if (same_file(target, env.target_status(packet))) refuse("packet file " + packet);
  }
  const std::string& config_file = program.config.config_file;
  if (same_file(target, env.target_status(config_file))) {
    refuse("configuration file " + config_file);
  }
  const StorePaths store =
      store_paths(program.config.program_dir, program.settings.packet_argument);
  for (const std::string& store_file : {store.day_file, store.register_file}) {
    if (same_file(target, env.target_status(store_file))) refuse("date store file " + store_file);
  }
}

std::unique_ptr<WritableFile> create_output_file(Program& program, const std::string& name,
                                                 const char* purpose,
                                                 const std::vector<std::string>& packet_paths) {
  refuse_input_file(program, name, packet_paths);
  std::unique_ptr<WritableFile> file = program.env.create_writable(name);
  if (!file) throw FatalError("ERROR creating file " + name + " !\r\n", ScratchCleanup::remove);
  program.printer.screen_printf("Opening file %s for %s output...\r\n", name.c_str(), purpose);
  return file;
}

void read_cutoff_date(Program& program, std::string_view text) {
  // Year, month and day.
  const DateFields fields = read_date_fields(text, "-/");
  program.settings.cutoff_date = YearMonthDay{full_year(fields.first), fields.second, fields.third};
  program.printer.screen_printf("Will count only letters written after %s\r\n",
                                program.settings.cutoff_date.text().c_str());
}

}  // namespace

void show_ignored_argument(Program& program, const std::string& argument, const char* why) {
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
    const std::string name = file_name_of_option(argument);
    program.list_writer.set_list_file(create_output_file(program, name, "list", packet_paths),
                                      name);
    argument = name;
  }
  if (!argument.empty() && argument[0] == '!') {
    argument.erase(0, 1);
    const std::string name = file_name_of_option(argument);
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
      open_date_store(program.date_store, program.env, program.console, program.config.program_dir,
                      program.settings.packet_argument, std::string_view(argument).substr(2));
      break;
    default:
      break;
  }
}

}  // namespace brental
