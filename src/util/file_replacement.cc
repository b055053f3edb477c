#include "util/file_replacement.h"

#include <utility>

#include "util/text_helpers.h"

namespace brental {

FileReplacement::FileReplacement(Env& env, std::string path, TemporaryName naming)
    : env_(env),
      path_(std::move(path)),
      replaced_path_(env_.link_target(path_)),
      naming_(naming),
      temporary_path_(replaced_path_ + ".tmp") {}

FileReplacement::~FileReplacement() {
  if (pending_) env_.remove_file(temporary_path_);
}

bool FileReplacement::prepare(std::string_view contents, int* error) {
  if (naming_ == TemporaryName::unique) {
    temporary_path_.clear();
    const bool written =
        env_.write_new_file_synced(replaced_path_ + ".tmp", contents, &temporary_path_, error);
    pending_ = !temporary_path_.empty();
    return written;
  }
  // A temporary file left by a run that was killed is stale; removing it
  // first also keeps a link put in its place from being written through.
  env_.remove_file(temporary_path_);
  pending_ = true;
  return env_.write_file_synced(temporary_path_, contents, error);
}

bool FileReplacement::commit(int* error) {
  if (!env_.rename_file(temporary_path_, replaced_path_, error)) return false;
  pending_ = false;
  return true;
}

bool FileReplacement::sync_directory(int* error) {
  return sync_directory_of(env_, replaced_path_, error);
}

bool sync_directory_of(Env& env, const std::string& path, int* error) {
  return env.sync_directory(split_path(path).directory, error);
}

}  // namespace brental
