// An Env in memory, so that a packet walk or the accounting runs in-process
// without files, processes or a terminal, and a write can be made to fail on
// purpose. Paths are plain strings: "DIR/NAME" names NAME inside DIR.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "util/env.h"

namespace brental::testing {

class MemEnv : public Env {
 public:
  // Files (their directories are made as needed) and directories.
  void add_file(const std::string& path, std::string contents);
  void add_directory(const std::string& path);
  bool exists(const std::string& path) const;
  // Requires: the file exists.
  const std::string& contents(const std::string& path) const { return files_.at(path); }
  // A file opened for a test that reads it. Requires: the file exists.
  std::unique_ptr<SequentialFile> sequential(const std::string& path) {
    std::unique_ptr<SequentialFile> file;
    open_sequential(path, &file);
    return file;
  }
  std::unique_ptr<RandomAccessFile> random_access(const std::string& path) {
    std::unique_ptr<RandomAccessFile> file;
    open_random_access(path, &file);
    return file;
  }
  // Every write to the file at path fails from the first byte on, as on a
  // full disk.
  void fail_writes_to(const std::string& path) { failing_.insert(path); }

  // What running a program does; by default nothing, exit status 0.
  std::function<ProgramExit(const std::string& path, const std::vector<std::string>& argv)>
      on_run_program;
  LocalTime today{2026, 12, 22, 12, 0, 0};
  // The environment variables and where the program lies.
  std::map<std::string, std::string> variables;
  std::string executable;

  Status open_sequential(const std::string& path, std::unique_ptr<SequentialFile>* file) override;
  Status open_random_access(const std::string& path,
                            std::unique_ptr<RandomAccessFile>* file) override;
  Status create_writable(const std::string& path, std::unique_ptr<WritableFile>* file) override;
  Status open_read_write(const std::string& path, std::unique_ptr<ReadWriteFile>* file) override;
  Status write_file_synced(const std::string& path, std::string_view contents) override;
  Status write_new_file_synced(const std::string& prefix, std::string_view contents,
                               std::string* path) override;
  std::string link_target(const std::string& path) override { return path; }
  // No links and no current directory: a path names itself.
  std::string resolved_path(const std::string& path) override { return path; }
  Status rename_file(const std::string& from, const std::string& to) override;
  Status sync_directory(const std::string&) override { return Status(); }
  Status list_directory(const std::string& path, std::vector<DirectoryEntry>* entries) override;
  FileStatus status(const std::string& path) override;
  FileStatus target_status(const std::string& path) override { return status(path); }
  Status make_directory(const std::string& path) override;
  Status make_private_directory(const std::string& path) override { return make_directory(path); }
  Status can_write_directory(const std::string& path) override {
    return exists(path) ? Status() : Status::failed(ENOENT);
  }
  Status remove_file(const std::string& path) override;
  Status remove_directory(const std::string& path) override;
  Status remove_tree(const std::string& path) override;
  Status try_lock(const std::string& path, std::unique_ptr<FileLock>* lock) override;
  bool is_executable_file(const std::string&) override { return false; }
  ProgramExit run_program(const std::string& path, const std::vector<std::string>& argv) override;
  std::string search_path() override { return ""; }
  std::string environment_variable(const std::string& name) override {
    const auto it = variables.find(name);
    return it == variables.end() ? "" : it->second;
  }
  std::string executable_path() override { return executable; }
  LocalTime now() override { return today; }
  LocalTime local_time(int64_t) override { return today; }
  void sleep_milliseconds(int) override {}

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::set<std::string> failing_;
  std::set<std::string> locked_;
  int new_files_ = 0;
};

}  // namespace brental::testing
