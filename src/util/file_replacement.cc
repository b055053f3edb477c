#include "util/file_replacement.h"

#include <utility>

#include "util/text_helpers.h"

namespace brental {

FileReplacement::FileReplacement(Env& env, std::string path, TemporaryName naming, LinkAtName link)
    : env_(env),
      path_(std::move(path)),
      replaced_path_(link == LinkAtName::followed ? env_.link_target(path_) : path_),
      naming_(naming),
      temporary_path_(replaced_path_ + ".tmp") {}

FileReplacement::~FileReplacement() {
  if (pending_) env_.remove_file(temporary_path_);
}

Status FileReplacement::prepare(std::string_view contents) {
  if (naming_ == TemporaryName::unique) {
    return prepare_streamed([contents](const TextWriter& write) { return write(contents); });
  }
  // A temporary file left by a run that was killed is stale; removing it
  // first also keeps a link put in its place from being written through.
  env_.remove_file(temporary_path_);
  pending_ = true;
  return env_.write_file_synced(temporary_path_, contents);
}

Status FileReplacement::prepare_streamed(const std::function<Status(const TextWriter&)>& produce) {
  if (naming_ == TemporaryName::unique) {
    temporary_path_.clear();
    const Status written =
        env_.write_new_file_streamed(replaced_path_ + ".tmp", produce, &temporary_path_);
    pending_ = !temporary_path_.empty();
    return written;
  }
  std::string contents;
  const Status produced = produce([&contents](std::string_view piece) {
    contents.append(piece);
    return Status();
  });
  return produced.ok() ? prepare(contents) : produced;
}

Status FileReplacement::commit() {
  const Status renamed = env_.rename_file(temporary_path_, replaced_path_);
  if (renamed.ok()) pending_ = false;
  return renamed;
}

Status FileReplacement::sync_directory() {
  return sync_directory_of(env_, replaced_path_);
}

Status sync_directory_of(Env& env, const std::string& path) {
  return env.sync_directory(split_path(path).directory);
}

}  // namespace brental
