// What a run changed among files: two snapshots (path to contents) compared.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace brental::testing {

// The paths that differ between two snapshots: named, not printed whole,
// since a packet's bytes make a diff too large to show.
inline std::vector<std::string> changed_files(const std::map<std::string, std::string>& before,
                                              const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, contents] : after) {
    const auto old = before.find(path);
    if (old == before.end() || old->second != contents) changed.push_back(path);
  }
  for (const auto& [path, contents] : before) {
    if (after.count(path) == 0) changed.push_back(path + " (gone)");
  }
  return changed;
}

}  // namespace brental::testing
