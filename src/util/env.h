// The seam through which every file, directory and process call passes.
//
// Code above the platform layer never opens a file or starts a program
// itself; it asks an Env. The real one is PosixEnv; tests may wrap it to fail
// on purpose. Paths are relative to the directory the program was started in
// (the program never changes its current directory).
//
// Every call that can fail returns a Status: done, or the errno value of
// the failure. A file it opens goes to the out-parameter, which is left
// empty when it fails. A read gives a Status too, and the count of bytes
// it got through an out-parameter (fewer at the end of the file, 0 past
// it): a read that fails says so and never reads as the end of the file. A
// query (status, link_target, is_executable_file) says what it found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/status.h"

namespace brental {
// Where a document's pieces go, one after the other; the first failure.
using TextWriter = std::function<Status(std::string_view)>;
}  // namespace brental

namespace brental {

// Reads a file from its start to its end.
class SequentialFile {
 public:
  virtual ~SequentialFile() = default;
  // Up to n bytes into buffer; *count gets how many (0 at the end of the
  // file, and on a failure).
  virtual Status read(char* buffer, size_t n, size_t* count) = 0;
};

// Reads a file at any 64-bit offset.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual uint64_t size() const = 0;
  // Up to n bytes at offset; *count gets how many (fewer only at the end
  // of the file; 0 on a failure).
  virtual Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) = 0;
  // The whole file in memory when it is mapped there (read without a
  // copy), or empty.
  virtual std::string_view mapped() const { return {}; }
};

// An output file; written data reaches the disk by flush() or destruction.
// Write errors are remembered, not thrown: callers that must not lose output
// ask status().
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual void append(std::string_view data) = 0;
  virtual void flush() = 0;
  // Done while every write so far succeeded; otherwise the first failure.
  virtual Status status() const = 0;
};

// A binary file opened for reading and writing, created when missing.
class ReadWriteFile {
 public:
  virtual ~ReadWriteFile() = default;
  virtual uint64_t size() const = 0;
  // As RandomAccessFile::read_at.
  virtual Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) = 0;
  virtual Status write_at(uint64_t offset, std::string_view data) = 0;
};

// An advisory lock, held until the object is destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// device: a character device (/dev/null, a terminal); other: a FIFO, a
// socket, a block device.
// A thread started through the Env.
class Thread {
 public:
  // Requires: join() was called.
  virtual ~Thread() = default;
  // Waits until the thread's work has returned.
  virtual void join() = 0;
};

enum class FileType { missing, regular, directory, symlink, device, other };

struct FileStatus {
  FileType type = FileType::missing;
  uint64_t size = 0;
  bool writable = false;         // the owner may write it (not read-only)
  int64_t modified_seconds = 0;  // last change, seconds since the epoch
  uint64_t device = 0;           // with inode: which file it is, whatever its name
  uint64_t inode = 0;
};

// True when both statuses are of one existing file, reached by any names
// (another case, a link).
inline bool same_file(const FileStatus& a, const FileStatus& b) {
  return a.type != FileType::missing && b.type != FileType::missing && a.device == b.device &&
         a.inode == b.inode;
}

struct DirectoryEntry {
  std::string name;
  FileStatus status;  // of the entry itself; links are not followed
};

// How a program that was run ended.
struct ProgramExit {
  bool started = false;
  Status start;         // why it did not start
  bool exited = false;  // ended by exit(); otherwise by a signal
  int exit_code = 0;
  int signal = 0;
};

// A local calendar date and time of day.
struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

class Env {
 public:
  virtual ~Env() = default;

  // Regular files only: a directory, device or pipe does not open (ENOENT
  // when missing, EISDIR or EINVAL otherwise), so reading can never block
  // on one.
  virtual Status open_sequential(const std::string& path,
                                 std::unique_ptr<SequentialFile>* file) = 0;
  virtual Status open_random_access(const std::string& path,
                                    std::unique_ptr<RandomAccessFile>* file) = 0;
  // The same for a file read once, start to end with a few seeks (a packet
  // archive): never mapped, so what was read does not stay in memory.
  virtual Status open_unmapped(const std::string& path, std::unique_ptr<RandomAccessFile>* file) {
    return open_random_access(path, file);
  }
  // Creates or empties a file for writing.
  virtual Status create_writable(const std::string& path, std::unique_ptr<WritableFile>* file) = 0;
  // Opens a regular file for reading and writing, creating it empty when
  // missing and keeping its contents otherwise.
  virtual Status open_read_write(const std::string& path, std::unique_ptr<ReadWriteFile>* file) = 0;
  // Creates or empties a regular file (never through a symbolic link),
  // writes contents and waits until they are on the disk. When a step fails
  // the file may hold part of the contents.
  virtual Status write_file_synced(const std::string& path, std::string_view contents) = 0;
  // Creates a new file whose name is prefix and six characters of its own
  // (as mkstemp makes it: never a name that exists, never through a link),
  // writes contents and waits until they are on the disk. The name goes to
  // *path once the file exists, so a caller can remove it after a later
  // step failed.
  virtual Status write_new_file_synced(const std::string& prefix, std::string_view contents,
                                       std::string* path) = 0;
  // As write_new_file_synced, the contents given in pieces: produce calls
  // its writer with each and returns the first failure, its own or the
  // writer's. A document that is large need not be held whole. By default
  // the pieces are gathered and written at once.
  virtual Status write_new_file_streamed(const std::string& prefix,
                                         const std::function<Status(const TextWriter&)>& produce,
                                         std::string* path) {
    std::string contents;
    const Status produced = produce([&contents](std::string_view piece) {
      contents.append(piece);
      return Status();
    });
    if (!produced.ok()) return produced;
    return write_new_file_synced(prefix, contents, path);
  }
  // What a symbolic link at path finally leads to, when that exists; path
  // itself otherwise (no link, or a link that leads nowhere).
  virtual std::string link_target(const std::string& path) = 0;
  // The absolute path that path names, whether it exists or not: every
  // symbolic link on the way followed (the last name's too, a dangling one
  // included), "." and ".." taken out. Two names of one file, existing or
  // yet to be made, give the same text. Empty for an empty path.
  virtual std::string resolved_path(const std::string& path) = 0;
  // Renames from to to, replacing to in one step.
  virtual Status rename_file(const std::string& from, const std::string& to) = 0;
  // Waits until the directory's entries (a rename in it) are on the disk.
  virtual Status sync_directory(const std::string& path) = 0;

  // The entries of a directory (without "." and ".."), in no set order.
  virtual Status list_directory(const std::string& path, std::vector<DirectoryEntry>* entries) = 0;
  // The status of the path itself (a symbolic link is not followed).
  virtual FileStatus status(const std::string& path) = 0;
  // The status of what the path leads to (symbolic links followed).
  virtual FileStatus target_status(const std::string& path) = 0;
  virtual Status make_directory(const std::string& path) = 0;
  // A directory that only its owner may enter, read and write (mode 0700).
  virtual Status make_private_directory(const std::string& path) = 0;
  // Done when the running user may create and replace files in the
  // directory.
  virtual Status can_write_directory(const std::string& path) = 0;
  virtual Status remove_file(const std::string& path) = 0;
  virtual Status remove_directory(const std::string& path) = 0;
  // Removes the directory at path and everything in it, whatever the names
  // and modes, never following a symbolic link: a link inside is removed
  // itself, and a path that is a link is not entered. Fails when anything
  // stays.
  virtual Status remove_tree(const std::string& path) = 0;

  // Takes an exclusive advisory lock on the file at path (created empty when
  // missing), without waiting: EWOULDBLOCK when another process holds it.
  // The lock is on the file that path names once it is held, so a holder
  // may remove the file before it lets go.
  virtual Status try_lock(const std::string& path, std::unique_ptr<FileLock>* lock) = 0;

  // True when the path names a regular file (links followed) that may run.
  virtual bool is_executable_file(const std::string& path) = 0;
  // Runs the program at path with the argument vector (argv[0] first) and
  // waits for it. Its standard output and error are the program's own; its
  // standard input is empty, so it can neither steal typed keys nor stop on
  // a question.
  virtual ProgramExit run_program(const std::string& path,
                                  const std::vector<std::string>& argv) = 0;

  // The search path (PATH).
  virtual std::string search_path() = 0;
  // The value of an environment variable; empty when it is not set.
  virtual std::string environment_variable(const std::string& name) = 0;
  // Where the running executable lies, when the system can tell.
  virtual std::string executable_path() = 0;

  virtual LocalTime now() = 0;
  virtual LocalTime local_time(int64_t seconds_since_epoch) = 0;
  // Returns early when a signal arrives.
  virtual void sleep_milliseconds(int milliseconds) = 0;

  // Runs work on a new thread, which starts with every signal blocked, so
  // that signals stay with the thread that acts on them. Fails when no
  // thread can be started; the caller then does the work itself. An Env
  // without threads (those of the tests) always fails.
  // work is taken by value: an implementation moves it to the new thread.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual Status start_thread(std::function<void()> /*work*/, std::unique_ptr<Thread>* thread) {
    thread->reset();
    return Status::failed(ENOSYS);
  }
  // How many processors this process may run on; 1 where the system cannot
  // tell (and in an Env without threads).
  virtual int processors() { return 1; }
};

}  // namespace brental
