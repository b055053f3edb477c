// What the POSIX Env's files share: a descriptor closed with its owner,
// the open of a regular file that never waits on a pipe, and the Status of
// a system call.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "util/env.h"
#include "util/status.h"

namespace brental {

// A descriptor, closed when its owner goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens a regular file. O_NONBLOCK keeps open() itself from waiting on a
// pipe; anything but a regular file is refused right after.
int open_regular(const std::string& path, int flags);

// The type, size, mode and identity of a file, from its stat.
FileStatus status_from_stat(const struct stat& st);

// Done when a call returned 0, otherwise the reason in errno.
inline Status status_of(int result) {
  return result == 0 ? Status() : Status::from_errno();
}

}  // namespace brental
