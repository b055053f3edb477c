// A temporary directory, for one test or one make_packet run, removed with
// everything in it, also files and directories that were made read-only.
#pragma once

#include <filesystem>
#include <string>

namespace brental::tools {

class TempDir {
 public:
  // In $TMPDIR, or /tmp. Throws std::runtime_error, saying why, when it
  // cannot be made.
  explicit TempDir(const std::string& prefix = "brental-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const {
    return std::filesystem::path(path_) / name;
  }
  // Writes a file inside the directory.
  void write(const std::string& name, const std::string& content, bool executable = false) const;

 private:
  std::string path_;
};

}  // namespace brental::tools
