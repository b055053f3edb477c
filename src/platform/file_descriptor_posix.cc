#include "platform/file_descriptor_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace brental {

FileStatus status_from_stat(const struct stat& st) {
  FileStatus status;
  if (S_ISREG(st.st_mode)) {
    status.type = FileType::regular;
  } else if (S_ISDIR(st.st_mode)) {
    status.type = FileType::directory;
  } else if (S_ISLNK(st.st_mode)) {
    status.type = FileType::symlink;
  } else if (S_ISCHR(st.st_mode)) {
    status.type = FileType::device;
  } else {
    status.type = FileType::other;
  }
  status.size = static_cast<uint64_t>(st.st_size);
  status.writable = (st.st_mode & S_IWUSR) != 0;
  status.modified_seconds = static_cast<int64_t>(st.st_mtime);
  status.device = static_cast<uint64_t>(st.st_dev);
  status.inode = static_cast<uint64_t>(st.st_ino);
  return status;
}

// Opens a regular file. O_NONBLOCK keeps open() itself from waiting on a
// pipe; anything but a regular file is refused right after.
int open_regular(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int reason = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = reason;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace brental
