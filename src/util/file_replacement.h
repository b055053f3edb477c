// Replacing a file's contents so that a crash, a kill or a full disk at any
// moment leaves either the old file or the new one whole, never a mix.
//
// The new contents go to a temporary file beside the file (same directory,
// so the rename cannot cross file systems) and reach the disk before the
// rename puts them in place; then the directory is synced so the rename
// itself survives a crash. Several files are replaced together by preparing
// all of them first and committing afterwards: a full disk then stops the
// run before any file has changed.
//
// A file kept through a symbolic link is replaced where the link leads, so
// the link stays and leads to the new file. A file the program makes for
// itself (a backup) is never written through a link: a link at its name
// is replaced by the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "util/env.h"

namespace brental {

enum class TemporaryName {
  // path + ".tmp". Requires: no other writer uses the path at once (the
  // caller holds a lock); a file of that name left by a run that was
  // killed is removed first.
  fixed,
  // path + ".tmp" and six characters, a name no other file has: for files
  // that two runs may write at once.
  unique,
};

enum class LinkAtName {
  // The file the link leads to is replaced; the link stays.
  followed,
  // The link itself is replaced; what it leads to is not touched.
  replaced,
};

class FileReplacement {
 public:
  // Requires: env outlives the replacement.
  FileReplacement(Env& env, std::string path, TemporaryName naming = TemporaryName::fixed,
                  LinkAtName link = LinkAtName::followed);
  // A temporary file that was never committed is removed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The file as named, and the file that is replaced (where a link leads).
  const std::string& path() const { return path_; }
  const std::string& replaced_path() const { return replaced_path_; }
  const std::string& temporary_path() const { return temporary_path_; }

  // Writes contents to the temporary file and syncs it; the file at path is
  // not touched.
  Status prepare(std::string_view contents);
  // The same, the contents given in pieces (Env::write_new_file_streamed),
  // so that a large document is never held whole.
  Status prepare_streamed(const std::function<Status(const TextWriter&)>& produce);
  // Renames the prepared temporary file over the replaced file.
  Status commit();
  // Syncs the directory that holds the replaced file, so that the rename
  // is durable.
  Status sync_directory();

 private:
  Env& env_;
  std::string path_;
  std::string replaced_path_;
  TemporaryName naming_;
  std::string temporary_path_;
  bool pending_ = false;  // a temporary file exists that was not committed
};

// Syncs the directory that holds path, so that renames in it are durable.
Status sync_directory_of(Env& env, const std::string& path);

}  // namespace brental
