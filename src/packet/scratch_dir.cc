#include "packet/scratch_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/fatal_error.h"
#include "util/file_search.h"
#include "util/text_helpers.h"

namespace brental {

void delete_matching(Env& env, const std::string& directory, std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  if (!env.list_directory(directory, &entries).ok()) return;
  for (const DirectoryEntry& entry : entries) {
    if (entry.name.empty() || entry.name[0] == '.') continue;
    if (!wildcard_match(pattern, entry.name)) continue;
    const FileStatus& status = entry.status;
    const bool normal_file = status.type == FileType::regular && status.writable;
    if (normal_file || status.type == FileType::symlink) {
      env.remove_file(directory + "/" + entry.name);
    }
  }
}

void remove_scratch_dir(Env& env, Console& console, const std::string& scratch_dir,
                        ScratchOwner owner) {
  console.write("Removing temporary directory...");
  if (env.status(scratch_dir).type != FileType::directory) return;
  if (owner == ScratchOwner::own) {
    env.remove_tree(scratch_dir);
    return;
  }
  delete_matching(env, scratch_dir, "*.*");
  env.remove_directory(scratch_dir);
}

ScratchLock::ScratchLock(Env& env, Console& console, const std::string& scratch_dir)
    : env_(env), path_(scratch_lock_path(scratch_dir)) {
  const Status locked = env_.try_lock(path_, &lock_);
  if (locked.ok()) return;
  const int error = locked.error_number();
  if (error == EWOULDBLOCK) {
    throw FatalError("another run is using TEMPDIR.QWK in this directory\r\n");
  }
  if (error == EACCES || error == EPERM || error == EROFS) return;
  console.write("Cannot lock " + path_ + " (" + locked.reason() +
                "): another run in this directory could disturb this one.\r\n");
}

ScratchLock::~ScratchLock() {
  if (!lock_) return;
  env_.remove_file(path_);
  lock_.reset();
}

void ScratchFiles::scan(Env& env, const std::string& scratch_dir) {
  prefix_ = scratch_dir + "/";
  by_upper_name_.clear();
  std::vector<DirectoryEntry> entries;
  if (!env.list_directory(scratch_dir, &entries).ok()) return;
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  for (const DirectoryEntry& entry : entries) {
    if (entry.status.type != FileType::regular) continue;
    std::string upper = entry.name;
    upper_case_ascii(upper);
    // The name as the standard spells it wins over other spellings.
    auto [it, inserted] = by_upper_name_.emplace(upper, entry.name);
    if (!inserted && entry.name == upper) it->second = entry.name;
  }
}

std::string ScratchFiles::path_of(std::string_view name) const {
  std::string upper(name);
  upper_case_ascii(upper);
  const auto it = by_upper_name_.find(upper);
  return it == by_upper_name_.end() ? "" : prefix_ + it->second;
}

std::vector<std::string> ScratchFiles::upper_names() const {
  std::vector<std::string> names;
  for (const auto& [upper, name] : by_upper_name_) names.push_back(upper);
  return names;
}

}  // namespace brental
