/*
 * Lists a directory through Env and keeps the entries whose names match a wildcard pattern.
 * find_matching_files splits the path at its last slash and passes each entry through
 * wildcard_match; a link's target is looked up only once its name has matched. wildcard_match
 * tries the whole pattern first, then a pattern ending in ".*" without those two characters.
 */
#include "util/file_search.h"

#include <algorithm>

#include "util/text_helpers.h"

namespace brental {
namespace {

bool glob_match(std::string_view pattern, std::string_view name) {
  // Iterative matching with one backtrack point: linear in practice, and no
  // recursion for a hostile pattern full of stars.
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || fold_ascii_upper(pattern[p]) == fold_ascii_upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for no characters. Its place is kept for a later mismatch; a newer
      // star replaces an older one.
      star = p++;
      star_name = n;
    } else if (star != std::string_view::npos) {
      // The star takes one more character and matching resumes right after it: "*ab" on "aab"
      // fails at the second 'a', star_name becomes 1, and "ab" then fits.
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (glob_match(pattern, name)) return true;
  // DOS: "NAME.*" matches NAME without an extension too.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return glob_match(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::vector<std::string> find_matching_files(Env& env, std::string_view pattern_path) {
  const size_t slash = pattern_path.rfind('/');
  const std::string directory =
      slash == std::string_view::npos ? "" : std::string(pattern_path.substr(0, slash + 1));
  const std::string_view pattern =
      slash == std::string_view::npos ? pattern_path : pattern_path.substr(slash + 1);
  std::vector<std::string> names;
  std::vector<DirectoryEntry> entries;
  // A path ending in '/' leaves an empty pattern and gives no names. A directory that cannot be
  // listed gives the same empty result as one without a match.
  if (pattern.empty() || !env.list_directory(directory.empty() ? "." : directory, &entries).ok()) {
    return names;
  }
  for (const DirectoryEntry& entry : entries) {
    if (entry.name.empty() || entry.name[0] == '.') continue;
    if (!wildcard_match(pattern, entry.name)) continue;
    FileType type = entry.status.type;
    if (type == FileType::symlink) type = env.target_status(directory + entry.name).type;
    if (type == FileType::regular) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace brental
