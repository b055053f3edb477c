#include "config/config.h"

#include <algorithm>
#include <vector>

#include "util/fatal_error.h"
#include "util/line_reader.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// A line keeps at most this many characters; the rest of it is passed over,
// so a long value stays one value line.
constexpr size_t kMaxLineChars = 254;

std::unique_ptr<SequentialFile> open_config_file(Env& env, const std::string& directory,
                                                 std::string* path) {
  *path = directory + kConfigFileName;
  std::unique_ptr<SequentialFile> file;
  if (env.open_sequential(*path, &file).ok()) return file;
  std::vector<DirectoryEntry> entries;
  if (!env.list_directory(directory.empty() ? "." : directory, &entries).ok()) {
    path->clear();
    return nullptr;
  }
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : entries) {
    if (equal_ignoring_ascii_case(entry.name, kConfigFileName)) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    *path = directory + name;
    if (env.open_sequential(*path, &file).ok()) return file;
  }
  path->clear();
  return nullptr;
}

// The entries of a search path in order, each with its trailing '/'; an
// empty entry stays empty.
std::vector<std::string> path_directories(const std::string& search) {
  std::vector<std::string> directories;
  for (size_t start = 0; start <= search.size();) {
    size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    std::string directory = search.substr(start, end - start);
    start = end + 1;
    if (!directory.empty() && directory.back() != '/') directory.push_back('/');
    directories.push_back(std::move(directory));
  }
  return directories;
}

}  // namespace

std::optional<std::string> found_along_path(Env& env, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const std::string executable = env.executable_path();
  const FileStatus running = executable.empty() ? FileStatus{} : env.target_status(executable);
  // An empty entry is the current directory, for the shell that ran us.
  for (const std::string& directory : path_directories(env.search_path())) {
    std::string candidate = directory + name;
    if (env.target_status(candidate).type != FileType::regular ||
        !env.is_executable_file(candidate)) {
      continue;
    }
    // The first hit is what the shell ran, unless the program was started
    // some other way under this name: then it is another program's file.
    if (running.type == FileType::missing || same_file(running, env.target_status(candidate))) {
      return candidate;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::string program_directory(Env& env, const std::string& argv0) {
  std::string path = argv0;
  if (path.find('/') == std::string::npos) {
    path = found_along_path(env, argv0).value_or(env.executable_path());
  }
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string missing_config_help(Env& env, const std::string& argv0,
                                const std::string& program_dir) {
  const std::vector<ConfigDirectory> places = config_directories(env, program_dir);
  std::string help = "Looked for it in these places, in this order:\r\n";
  std::string unreadable;
  std::string user_config;
  for (const ConfigDirectory& place : places) {
    const std::string& directory = place.directory;
    switch (place.place) {
      case ConfigPlace::brental_home:
        help += "  " + directory + ", named by BRENTAL_HOME\r\n";
        break;
      case ConfigPlace::program_dir:
        if (directory.empty()) {
          help += "  the current directory: the program's own directory is unknown\r\n";
        } else if (argv0.find('/') != std::string::npos) {
          help +=
              "  " + directory + ", the directory of the program as started (" + argv0 + ")\r\n";
          // The link's own directory counts: say so, since a link in ~/bin is
          // easily taken for the program itself.
          if (env.status(argv0).type == FileType::symlink) {
            help +=
                "  (that is a symbolic link: the link's own directory counts, not the one it "
                "points into)\r\n";
          }
        } else if (found_along_path(env, argv0)) {
          help += "  " + directory + ", where PATH led to " + argv0 +
                  " (a link to the program counts where the link lies)\r\n";
        } else {
          help += "  " + directory +
                  ", where the program file itself lies (it was started by name, along PATH)\r\n";
        }
        break;
      case ConfigPlace::user_config:
        user_config = directory;
        help += "  " + directory + ", your own configuration directory\r\n";
        break;
      case ConfigPlace::system:
        help += "  " + directory + ", the system's configuration directory\r\n";
        break;
    }
    const std::string path = directory + kConfigFileName;
    std::unique_ptr<SequentialFile> probe;
    const Status opened = env.open_sequential(path, &probe);
    if (env.status(path).type != FileType::missing && !opened.ok()) {
      unreadable += path + " is there but cannot be read (" + opened.reason() +
                    "): it must be a readable file.\r\n";
    }
  }
  help += unreadable;
  help +=
      "Copy the example (sample/BRENTAL.CFG in Brental's sources; a build puts one into build/)";
  help += user_config.empty() ? " into one of them.\r\n"
                              : " into " + user_config + " for yourself.\r\n";
  return help;
}

size_t clean_config_line(std::string& line) {
  chomp(line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  const size_t first = line.find_first_not_of(" \t");
  if (!line.empty() && line[0] == ';') line.clear();
  return first == std::string::npos ? line.size() : first;
}

bool read_config(Env& env, const std::string& argv0, Config& config) {
  config.program_dir = program_directory(env, argv0);
  std::unique_ptr<SequentialFile> file;
  bool found = false;
  ConfigDirectory found_place{ConfigPlace::system, ""};
  for (const ConfigDirectory& place : config_directories(env, config.program_dir)) {
    file = open_config_file(env, place.directory, &config.config_file);
    if (file) {
      found = true;
      found_place = place;
      break;
    }
  }
  config.store_dir = store_directory(env, found, found_place);
  if (!file) return false;
  LineReader reader(*file, config.config_file);
  std::string line;
  int value_line = 0;
  while (reader.read_line(line, kMaxLineChars)) {
    const size_t first = clean_config_line(line);
    if (first >= line.size()) continue;
    switch (++value_line) {
      case 1:
        config.archiver_line = line;
        config.builtin_reader = names_builtin_reader(line);
        break;
      case 2:
        config.list_template = line;
        break;
      case 3:
        upper_case_ascii(line);
        if (line.find("YES") != std::string::npos) config.blank_quotes = true;
        break;
      default:
        break;
    }
  }
  return true;
}

bool names_builtin_reader(const std::string& value_line) {
  const size_t first = value_line.find_first_not_of(" \t");
  return first != std::string::npos &&
         equal_ignoring_ascii_case(std::string_view(value_line).substr(first), "built-in");
}

namespace {

// The first word of the archiver line and the rest, which keeps its blanks
// as written; a bare name gets a single blank.
struct ArchiverWords {
  std::string name;
  std::string rest;
};

ArchiverWords split_archiver_line(const std::string& line) {
  const size_t name_start = std::min(line.find_first_not_of(' '), line.size());
  const size_t name_end = std::min(line.find(' ', name_start), line.size());
  return {line.substr(name_start, name_end - name_start),
          " " + (name_end < line.size() ? line.substr(name_end + 1) : "")};
}

// The first regular, executable file the name leads to, if any.
// found_not_executable tells whether a regular file was passed over.
std::optional<std::string> find_archiver(Env& env, const std::string& name,
                                         bool& found_not_executable) {
  found_not_executable = false;
  auto usable = [&](const std::string& candidate) {
    if (env.target_status(candidate).type != FileType::regular) return false;
    if (!env.is_executable_file(candidate)) {
      found_not_executable = true;
      return false;
    }
    return true;
  };
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (usable(name)) return name;
    return std::nullopt;
  }
  for (const std::string& directory : path_directories(env.search_path())) {
    // An empty entry would mean the current directory: never searched.
    if (directory.empty()) continue;
    if (usable(directory + name)) return directory + name;
  }
  return std::nullopt;
}

// Where the archiver was looked for, and what to do about it.
std::string archiver_not_found_help(const Config& config, const std::string& name) {
  const std::string& config_path = config.config_file;
  if (config.archiver_line.empty()) {
    return config_path +
           " has no value lines, only empty lines and comments.\r\n"
           "Its first value line names the archiver, as in: unzip -o -qq [ARCHNAME] -d "
           "[TOPATH]\r\n";
  }
  std::string help;
  if (name.find('/') == std::string::npos) {
    help =
        "Looked for " + name + " in the directories of PATH, never in the current directory.\r\n";
  } else if (name[0] == '/') {
    help = "Looked for " + name + " as written.\r\n";
  } else {
    help = "Looked for " + name + " as written, from the current directory.\r\n";
  }
  return help + "Install it, or name another archiver in " + config_path + ".\r\n";
}

}  // namespace

void resolve_archiver(Env& env, Config& config) {
  if (config.builtin_reader) return;
  const ArchiverWords words = split_archiver_line(config.archiver_line);
  bool found_not_executable = false;
  const std::optional<std::string> resolved = find_archiver(env, words.name, found_not_executable);
  if (!resolved) {
    if (found_not_executable) {
      throw FatalError("ERROR: Archiver specified in config file is not executable: " + words.name +
                       "\r\nMake it executable (chmod +x) or name another archiver.\r\n");
    }
    throw FatalError("ERROR: Archiver specified in config file not found !\r\n" +
                     archiver_not_found_help(config, words.name));
  }
  config.archiver_path = *resolved;
  config.archiver_rest = words.rest;
  config.archiver_line = *resolved + words.rest;
}

}  // namespace brental
