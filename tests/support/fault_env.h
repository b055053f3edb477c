// An Env that passes every call on to another one and makes chosen calls
// fail on purpose: the Nth call of a kind (or of several kinds counted
// together, as the steps of a write-back), on any file or on the file of
// one name, with a chosen errno; or the process ends there, as if killed.
// Sequential reads may be made short (as a pipe or a slow file system
// gives them), and a write that fails writes part of its data first, as on
// a full disk. So every fault of a file or process call is
// reachable in-process, on a real file system or on a MemEnv.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/env.h"

namespace brental::testing {

class FaultEnv : public Env {
 public:
  // The kinds of call; a fault or the log takes any of them together.
  enum Call : unsigned {
    kOpen = 1u << 0,    // open_sequential, open_random_access, open_unmapped,
                        // create_writable, open_read_write
    kRead = 1u << 1,    // a read of an open file
    kWrite = 1u << 2,   // write_file_synced, write_new_file_synced, a write
                        // (append, write_at) to an open file
    kRename = 1u << 3,  // rename_file
    kSync = 1u << 4,    // sync_directory
    kLock = 1u << 5,    // try_lock
    kRemove = 1u << 6,  // remove_file, remove_directory, remove_tree
    kRun = 1u << 7,     // run_program (it then does not start)
  };

  // Requires: base outlives this, and every file opened through this.
  explicit FaultEnv(Env& base) : base_(base) {}

  // Calls number first to first + times - 1 (counting from 1) of the kinds
  // in calls fail with error_number; with file_name, only calls on a file
  // of that last name ("MESSAGES.DAT") count.
  void fail(unsigned calls, int first, int error_number, const std::string& file_name = "",
            int times = 1);
  // Call number nth of the kinds in calls ends the process at once with
  // status kDiedStatus, before it does anything.
  void die_at(unsigned calls, int nth);
  static constexpr int kDiedStatus = 77;

  // Each read of a SequentialFile gets at most this many bytes (0: as many
  // as asked). A random-access read is whole but at the end of the file,
  // as its contract says, and stays so.
  size_t read_limit = 0;
  // The calls of the kinds in logged, in order: "write NAME", "rename
  // NAME" (of the file renamed), "sync", "lock NAME", ... with the last
  // name of the path.
  unsigned logged = 0;
  std::vector<std::string> log;
  int sleeps = 0;  // calls of sleep_milliseconds, which returns at once

  // Done, or the fault that strikes this call (which it counts). Used by
  // the files this Env opens.
  Status strike(Call call, const std::string& path);

  Status open_sequential(const std::string& path, std::unique_ptr<SequentialFile>* file) override;
  Status open_random_access(const std::string& path,
                            std::unique_ptr<RandomAccessFile>* file) override;
  Status open_unmapped(const std::string& path, std::unique_ptr<RandomAccessFile>* file) override;
  Status create_writable(const std::string& path, std::unique_ptr<WritableFile>* file) override;
  Status open_read_write(const std::string& path, std::unique_ptr<ReadWriteFile>* file) override;
  Status write_file_synced(const std::string& path, std::string_view contents) override;
  Status write_new_file_synced(const std::string& prefix, std::string_view contents,
                               std::string* path) override;
  std::string link_target(const std::string& path) override { return base_.link_target(path); }
  std::string resolved_path(const std::string& path) override { return base_.resolved_path(path); }
  Status rename_file(const std::string& from, const std::string& to) override;
  Status sync_directory(const std::string& path) override;
  Status list_directory(const std::string& path, std::vector<DirectoryEntry>* entries) override {
    return base_.list_directory(path, entries);
  }
  FileStatus status(const std::string& path) override { return base_.status(path); }
  FileStatus target_status(const std::string& path) override { return base_.target_status(path); }
  Status make_directory(const std::string& path) override { return base_.make_directory(path); }
  Status make_private_directory(const std::string& path) override {
    return base_.make_private_directory(path);
  }
  Status can_write_directory(const std::string& path) override {
    return base_.can_write_directory(path);
  }
  Status remove_file(const std::string& path) override;
  Status remove_directory(const std::string& path) override;
  Status remove_tree(const std::string& path) override;
  Status try_lock(const std::string& path, std::unique_ptr<FileLock>* lock) override;
  bool is_executable_file(const std::string& path) override {
    return base_.is_executable_file(path);
  }
  ProgramExit run_program(const std::string& path, const std::vector<std::string>& argv) override;
  std::string search_path() override { return base_.search_path(); }
  std::string environment_variable(const std::string& name) override {
    return base_.environment_variable(name);
  }
  std::string executable_path() override { return base_.executable_path(); }
  LocalTime now() override { return base_.now(); }
  LocalTime local_time(int64_t seconds) override { return base_.local_time(seconds); }
  void sleep_milliseconds(int) override { ++sleeps; }

 private:
  struct Fault {
    unsigned calls;
    int first;
    int times;
    int error_number;  // 0: the process ends
    std::string file_name;
    int seen = 0;  // calls counted so far
  };

  Env& base_;
  std::vector<Fault> faults_;
};

}  // namespace brental::testing
