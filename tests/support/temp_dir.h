// A temporary directory for one test, removed with everything in it, also
// files and directories that the test made read-only.
#pragma once

#include <filesystem>
#include <string>

namespace brental::testing {

class TempDir {
 public:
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

}  // namespace brental::testing
