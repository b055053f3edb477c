// BRENTAL.CFG, the configuration file (config_locations.h says where it is
// looked for).
//
// Lines are numbered by content: empty lines and comments (a ';' in the very
// first column) do not count. Value line 1 is the archiver command template,
// or the single word "built-in" (any case) for the built-in packet reader;
// 2 the list line template, 3 switches blank_quotes on when it holds "YES"
// in any case; later lines are ignored.
#pragma once

#include <optional>
#include <string>

#include "config/config_locations.h"
#include "util/env.h"

namespace brental {

constexpr const char* kConfigFileName = "BRENTAL.CFG";

struct Config {
  std::string program_dir;      // directory of the program, with its trailing '/'
  std::string config_file;      // the configuration file read; empty when none was found
  std::string store_dir;        // the date store's directory, with its trailing '/'
  bool builtin_reader = false;  // value 1 is "built-in": no archiver is run
  std::string archiver_line;    // value 1; after resolve_archiver: resolved path + rest
  std::string archiver_path;    // the archiver program that is run
  std::string archiver_rest;    // the arguments part of archiver_line, its leading blank included
  std::string list_template;    // value 2
  bool blank_quotes = false;    // value 3
};

// The file a shell ran for the bare name argv[0]: the first executable
// file of that name along PATH (an empty entry is the current directory),
// when it is the running executable, by any link; none otherwise (a name
// with a '/', none found, or the first one found is another program).
std::optional<std::string> found_along_path(Env& env, const std::string& name);

// The directory the program lies in: that of argv[0] when it names one,
// else that of the file PATH led to for it (a link where the link lies),
// else that of the running executable.
std::string program_directory(Env& env, const std::string& argv0);

// What to tell the user when the configuration file cannot be opened, in
// lines ended by "\r\n": the directories that were searched, in order, and
// why each one, and what to copy where. program_dir is
// program_directory(env, argv0).
std::string missing_config_help(Env& env, const std::string& argv0, const std::string& program_dir);

// Cleans a configuration line in place: one trailing line feed and every
// trailing blank and tab go, and a line whose first character is ';'
// becomes empty. Returns the position of the first character that is
// neither a blank nor a tab.
size_t clean_config_line(std::string& line);

// Sets program_dir and store_dir and reads the first configuration file
// found (BRENTAL.CFG, or a name that differs only in case) in the places of
// config_directories. False when none can be opened.
bool read_config(Env& env, const std::string& argv0, Config& config);

// Whether a first value line chooses the built-in packet reader.
bool names_builtin_reader(const std::string& value_line);

// Finds the archiver named by the first word of archiver_line and rewrites
// archiver_line to start with its resolved path. A name with a '/' is used
// as written; a bare name is looked up along PATH only, never in the current
// directory, so a program lying in a download directory is not run by
// accident. Throws FatalError when no usable archiver is found, saying what
// was looked for, or that the configuration has no value lines at all.
// Does nothing for the built-in reader.
void resolve_archiver(Env& env, Config& config);

}  // namespace brental
