// Finding the files that a name with the wildcards '*' and '?' matches.
//
// Names are matched without regard to the case of ASCII letters, as on the
// file system the program was made for, and a pattern that ends in ".*"
// also matches names without an extension ("*.*" is every file).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/env.h"

namespace brental {

bool wildcard_match(std::string_view pattern, std::string_view name);

// The ordinary files (regular files, also through a link; no directories,
// no hidden names beginning with '.') in the pattern's directory whose names
// match its last component, in name order. The directory part is used as
// written.
std::vector<std::string> find_matching_files(Env& env, std::string_view pattern_path);

}  // namespace brental
