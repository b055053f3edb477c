// The real Env: POSIX files, directories and processes.
#pragma once

#include "util/env.h"

namespace brental {

class PosixEnv : public Env {
 public:
  std::unique_ptr<SequentialFile> open_sequential(const std::string& path) override;
  std::unique_ptr<RandomAccessFile> open_random_access(const std::string& path) override;
  std::unique_ptr<WritableFile> create_writable(const std::string& path,
                                                int* error = nullptr) override;
  std::unique_ptr<ReadWriteFile> open_read_write(const std::string& path, int* error) override;
  bool write_file_synced(const std::string& path, std::string_view contents, int* error) override;
  bool write_new_file_synced(const std::string& prefix, std::string_view contents,
                             std::string* path, int* error) override;
  std::string link_target(const std::string& path) override;
  bool rename_file(const std::string& from, const std::string& to, int* error) override;
  bool sync_directory(const std::string& path, int* error) override;
  bool list_directory(const std::string& path, std::vector<DirectoryEntry>* entries) override;
  FileStatus status(const std::string& path) override;
  FileStatus target_status(const std::string& path) override;
  bool make_directory(const std::string& path, int* error = nullptr) override;
  bool remove_file(const std::string& path) override;
  bool remove_directory(const std::string& path) override;
  bool remove_tree(const std::string& path) override;
  LockResult try_lock(const std::string& path, std::unique_ptr<FileLock>* lock,
                      int* error) override;
  bool is_executable_file(const std::string& path) override;
  ProgramExit run_program(const std::string& path, const std::vector<std::string>& argv) override;
  std::string search_path() override;
  std::string executable_path() override;
  LocalTime now() override;
  LocalTime local_time(int64_t seconds_since_epoch) override;
  void sleep_milliseconds(int milliseconds) override;
};

}  // namespace brental
