// Where BRENTAL.CFG is looked for and where the date store lives.
//
// A program run from its own directory (the build directory, a copy in
// ~/bin with its BRENTAL.CFG) keeps everything beside itself. An installed
// one reads the user's file or the system's example and keeps the store
// in the user's data directory, as a Linux user expects:
//
//   1. $BRENTAL_HOME/                     store beside it
//   2. the program's directory            store beside it
//   3. $XDG_CONFIG_HOME/brental/          store in $XDG_DATA_HOME/brental/
//      (~/.config/brental/)                 (~/.local/share/brental/)
//   4. <bindir>/../etc/brental/           store in $XDG_DATA_HOME/brental/
//      (/etc/brental/ for /usr/bin)
//
// The first place that holds a readable file wins. Directories are written
// with their trailing '/'; the empty string is the current directory.
#pragma once

#include <string>
#include <vector>

#include "util/env.h"

namespace brental {

enum class ConfigPlace { brental_home, program_dir, user_config, system };

struct ConfigDirectory {
  ConfigPlace place;
  std::string directory;
};

// The places in the order they are searched; a place whose variables are
// unset (or hold a relative path, which the XDG rules ignore) is left out,
// and so is one that names a directory listed already.
std::vector<ConfigDirectory> config_directories(Env& env, const std::string& program_dir);

// The system directory for a program in bin_dir: its sibling etc/brental/,
// and /etc/brental/ for /usr/bin, as for any package installed under /usr.
std::string system_config_directory(const std::string& bin_dir);

// The user's data directory for the date store, $XDG_DATA_HOME/brental/ or
// ~/.local/share/brental/; empty when neither variable helps.
std::string user_data_directory(Env& env);

// Where the store lives when the configuration was found at place (or,
// with found false, nowhere).
std::string store_directory(Env& env, bool found, const ConfigDirectory& place);

// Creates the store's directory when missing (the missing parents too,
// mode 0700, as the XDG rules ask) and checks that it can be written.
// Throws FatalError with one line that names the directory, the reason and
// BRENTAL_HOME as the way out.
void prepare_store_directory(Env& env, const std::string& directory);

}  // namespace brental
