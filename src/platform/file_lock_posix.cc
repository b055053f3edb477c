// Advisory locks on lock files, taken without waiting.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/env_posix.h"
#include "platform/file_descriptor_posix.h"

namespace brental {
namespace {

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}

 private:
  FileDescriptor fd_;  // closing it releases the lock
};

// A lock file is never opened through a link (a dangling one would create
// its target), and a new one is created only where no file of that name is.
int open_lock_file(const std::string& path) {
  for (;;) {
    const int fd = open_regular(path, O_RDWR | O_NOFOLLOW);
    if (fd >= 0 || errno != ENOENT) return fd;
    const int created =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (created >= 0 || errno != EEXIST) return created;
    // Made by another run meanwhile: open that one.
  }
}

}  // namespace

bool names_open_file(const std::string& path, int fd) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

Status PosixEnv::try_lock(const std::string& path, std::unique_ptr<FileLock>* lock) {
  // Bounded, so that a file replaced over and over cannot hold us here:
  // whoever keeps replacing it is using it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = open_lock_file(path);
    if (fd < 0) return Status::from_errno();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      const Status failed = Status::from_errno();
      ::close(fd);
      return failed;  // EWOULDBLOCK: another process holds it
    }
    // The holder before us may have removed the file between our open and
    // our lock: then try again on the file the name now gives.
    if (names_open_file(path, fd)) {
      *lock = std::make_unique<PosixFileLock>(fd);
      return Status();
    }
    ::close(fd);
  }
  return Status::failed(EWOULDBLOCK);
}

}  // namespace brental
