// The real Env: POSIX files, directories and processes. Its parts lie in
// files of their own: files_posix.cc (files and directories),
// tree_removal_posix.cc, file_lock_posix.cc, programs_posix.cc (programs
// and the environment) and clock_posix.cc.
#pragma once

#include "util/env.h"

namespace brental {

class PosixEnv : public Env {
 public:
  Status open_sequential(const std::string& path, std::unique_ptr<SequentialFile>* file) override;
  Status open_random_access(const std::string& path,
                            std::unique_ptr<RandomAccessFile>* file) override;
  Status open_unmapped(const std::string& path, std::unique_ptr<RandomAccessFile>* file) override;
  Status create_writable(const std::string& path, std::unique_ptr<WritableFile>* file) override;
  Status open_read_write(const std::string& path, std::unique_ptr<ReadWriteFile>* file) override;
  Status write_file_synced(const std::string& path, std::string_view contents) override;
  Status write_new_file_streamed(const std::string& prefix,
                                 const std::function<Status(const TextWriter&)>& produce,
                                 std::string* path) override;
  Status write_new_file_synced(const std::string& prefix, std::string_view contents,
                               std::string* path) override;
  std::string link_target(const std::string& path) override;
  std::string resolved_path(const std::string& path) override;
  Status rename_file(const std::string& from, const std::string& to) override;
  Status sync_directory(const std::string& path) override;
  Status list_directory(const std::string& path, std::vector<DirectoryEntry>* entries) override;
  FileStatus status(const std::string& path) override;
  FileStatus target_status(const std::string& path) override;
  Status make_directory(const std::string& path) override;
  Status make_private_directory(const std::string& path) override;
  Status can_write_directory(const std::string& path) override;
  Status remove_file(const std::string& path) override;
  Status remove_directory(const std::string& path) override;
  Status remove_tree(const std::string& path) override;
  Status try_lock(const std::string& path, std::unique_ptr<FileLock>* lock) override;
  bool is_executable_file(const std::string& path) override;
  ProgramExit run_program(const std::string& path, const std::vector<std::string>& argv) override;
  std::string search_path() override;
  std::string environment_variable(const std::string& name) override;
  std::string executable_path() override;
  LocalTime now() override;
  Status start_thread(std::function<void()> work,
                      std::unique_ptr<Thread>* thread) override;  // thread_posix.cc
  int processors() override;                                      // thread_posix.cc
  LocalTime local_time(int64_t seconds_since_epoch) override;
  void sleep_milliseconds(int milliseconds) override;
};

// Whether the name leads to the very file that fd has open (a lock taken
// on a file since removed or replaced under its name keeps nobody out).
bool names_open_file(const std::string& path, int fd);

}  // namespace brental
