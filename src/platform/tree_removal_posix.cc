// Removing a directory tree that the run made: everything in it, whatever
// the names and modes, never following a link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/env_posix.h"
#include "platform/file_descriptor_posix.h"

namespace brental {
namespace {

// Opens the directory called name in the directory dir_fd for reading,
// never through a link. One without read or search permission (an archive
// may store such a mode) is given them first: it is ours to remove.
int open_own_directory(int dir_fd, const char* name) {
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  // Through an O_PATH descriptor, so the mode change cannot be sent
  // through a link put in the directory's place meanwhile.
  const int path_fd = ::openat(dir_fd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (path_fd < 0) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(path_fd);
  ::chmod(self.c_str(), S_IRWXU);
  const int opened = ::openat(path_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::close(path_fd);
  return opened;
}

// Removes everything in the directory open as dir_fd.
void remove_contents(int dir_fd) {
  // The names first, so only one descriptor a level stays open.
  std::vector<std::string> names;
  {
    const int list_fd = ::dup(dir_fd);
    if (list_fd < 0) return;
    DIR* dir = ::fdopendir(list_fd);
    if (dir == nullptr) {
      ::close(list_fd);
      return;
    }
    while (const struct dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  // A directory without write permission cannot lose its entries.
  struct stat own {};
  if (::fstat(dir_fd, &own) == 0 && (own.st_mode & S_IRWXU) != S_IRWXU) {
    ::fchmod(dir_fd, own.st_mode | S_IRWXU);
  }
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = open_own_directory(dir_fd, name.c_str());
      if (sub >= 0) {
        remove_contents(sub);
        ::close(sub);
      }
      ::unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(dir_fd, name.c_str(), 0);
    }
  }
}

}  // namespace

Status PosixEnv::remove_tree(const std::string& path) {
  const int fd = open_own_directory(AT_FDCWD, path.c_str());
  if (fd < 0) return Status::from_errno();
  remove_contents(fd);
  ::close(fd);
  return status_of(::rmdir(path.c_str()));
}

}  // namespace brental
