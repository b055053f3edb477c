// An Env in memory, so that a packet walk or the accounting runs in-process
// without files, processes or a terminal, and a write can be made to fail on
// purpose. Paths are plain strings: "DIR/NAME" names NAME inside DIR.
#pragma once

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
  // Every write to the file at path fails from the first byte on, as on a
  // full disk.
  void fail_writes_to(const std::string& path) { failing_.insert(path); }

  // What running a program does; by default nothing, exit status 0.
  std::function<ProgramExit(const std::string& path, const std::vector<std::string>& argv)>
      on_run_program;
  LocalTime today{2026, 12, 22, 12, 0, 0};

  std::unique_ptr<SequentialFile> open_sequential(const std::string& path) override;
  std::unique_ptr<RandomAccessFile> open_random_access(const std::string& path) override;
  std::unique_ptr<WritableFile> create_writable(const std::string& path,
                                                int* error = nullptr) override;
  std::unique_ptr<ReadWriteFile> open_read_write(const std::string& path, int* error) override;
  bool write_file_synced(const std::string& path, std::string_view contents, int* error) override;
  bool write_new_file_synced(const std::string& prefix, std::string_view contents,
                             std::string* path, int* error) override;
  std::string link_target(const std::string& path) override { return path; }
  bool rename_file(const std::string& from, const std::string& to, int* error) override;
  bool sync_directory(const std::string&, int*) override { return true; }
  bool list_directory(const std::string& path, std::vector<DirectoryEntry>* entries) override;
  FileStatus status(const std::string& path) override;
  FileStatus target_status(const std::string& path) override { return status(path); }
  bool make_directory(const std::string& path, int* error = nullptr) override;
  bool remove_file(const std::string& path) override;
  bool remove_directory(const std::string& path) override;
  bool remove_tree(const std::string& path) override;
  LockResult try_lock(const std::string& path, std::unique_ptr<FileLock>* lock,
                      int* error) override;
  bool is_executable_file(const std::string&) override { return false; }
  ProgramExit run_program(const std::string& path, const std::vector<std::string>& argv) override;
  std::string search_path() override { return ""; }
  std::string executable_path() override { return ""; }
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
