// The POSIX Env's files and directories: reading, writing, renaming,
// listing, and the names a path leads to.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/descriptor_posix.h"
#include "platform/env_posix.h"
#include "platform/file_descriptor_posix.h"

namespace brental {
namespace {

// Reads until n bytes are in or the file ends, so that a short count means
// the end of the file.
Status read_fully_at(int fd, uint64_t offset, char* buffer, size_t n, size_t* count) {
  *count = 0;
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, buffer + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Status::from_errno();
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  *count = done;
  return Status();
}

class PosixSequentialFile : public SequentialFile {
 public:
  explicit PosixSequentialFile(int fd) : fd_(fd) {}
  Status read(char* buffer, size_t n, size_t* count) override {
    *count = 0;
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, n);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Status::from_errno();
      *count = static_cast<size_t>(got);
      return Status();
    }
  }

 private:
  FileDescriptor fd_;
};

// Mapped when it can be: the headers are then read where they lie, without
// a copy of every text block between them.
class PosixRandomAccessFile : public RandomAccessFile {
 public:
  PosixRandomAccessFile(int fd, uint64_t size, bool mapping) : fd_(fd), size_(size) {
    if (!mapping || size_ == 0 || size_ > SIZE_MAX) return;
    void* map = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return;
    ::madvise(map, static_cast<size_t>(size_), MADV_SEQUENTIAL);
    map_ = static_cast<const char*>(map);
  }
  ~PosixRandomAccessFile() override {
    if (map_ != nullptr) ::munmap(const_cast<char*>(map_), static_cast<size_t>(size_));
  }
  uint64_t size() const override { return size_; }
  Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) override {
    if (map_ == nullptr) return read_fully_at(fd_.get(), offset, buffer, n, count);
    *count = offset >= size_ ? 0 : static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
    if (*count > 0) std::memcpy(buffer, map_ + offset, *count);
    return Status();
  }
  std::string_view mapped() const override {
    return map_ == nullptr ? std::string_view()
                           : std::string_view(map_, static_cast<size_t>(size_));
  }

 private:
  FileDescriptor fd_;
  uint64_t size_;
  const char* map_ = nullptr;
};

// Buffered, so the log mirror's many small writes stay cheap.
class PosixWritableFile : public WritableFile {
 public:
  explicit PosixWritableFile(int fd) : fd_(fd) {}
  ~PosixWritableFile() override { flush(); }
  void append(std::string_view data) override {
    buffer_.append(data);
    if (buffer_.size() >= kFlushSize) flush();
  }
  void flush() override {
    errno = 0;
    if (status_.ok() && !write_all(fd_.get(), buffer_)) status_ = Status::from_errno();
    buffer_.clear();
  }
  Status status() const override { return status_; }

 private:
  static constexpr size_t kFlushSize = 64 * 1024;
  FileDescriptor fd_;
  std::string buffer_;
  Status status_;
};

class PosixReadWriteFile : public ReadWriteFile {
 public:
  explicit PosixReadWriteFile(int fd) : fd_(fd) {}
  uint64_t size() const override {
    struct stat st {};
    return ::fstat(fd_.get(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }
  Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) override {
    return read_fully_at(fd_.get(), offset, buffer, n, count);
  }
  Status write_at(uint64_t offset, std::string_view data) override {
    size_t done = 0;
    while (done < data.size()) {
      errno = 0;
      const ssize_t wrote = ::pwrite(fd_.get(), data.data() + done, data.size() - done,
                                     static_cast<off_t>(offset + done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return Status::from_errno();
      done += static_cast<size_t>(wrote);
    }
    return Status();
  }

 private:
  FileDescriptor fd_;
};

// Writes contents to fd and waits until they are on the disk.
Status write_and_sync(int fd, std::string_view contents) {
  errno = 0;
  if (!write_all(fd, contents)) return Status::from_errno();
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return Status::from_errno();
  }
  return Status();
}

}  // namespace

Status PosixEnv::open_sequential(const std::string& path, std::unique_ptr<SequentialFile>* file) {
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return Status::from_errno();
  *file = std::make_unique<PosixSequentialFile>(fd);
  return Status();
}

namespace {

Status open_random(const std::string& path, bool map, std::unique_ptr<RandomAccessFile>* file) {
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return Status::from_errno();
  struct stat st {};
  ::fstat(fd, &st);
  *file = std::make_unique<PosixRandomAccessFile>(fd, static_cast<uint64_t>(st.st_size), map);
  return Status();
}

}  // namespace

Status PosixEnv::open_random_access(const std::string& path,
                                    std::unique_ptr<RandomAccessFile>* file) {
  return open_random(path, true, file);
}

Status PosixEnv::open_unmapped(const std::string& path, std::unique_ptr<RandomAccessFile>* file) {
  return open_random(path, false, file);
}

Status PosixEnv::create_writable(const std::string& path, std::unique_ptr<WritableFile>* file) {
  if (path.empty()) return Status::failed(ENOENT);
  // O_NONBLOCK keeps open() from waiting for a FIFO's reader; a FIFO or a
  // socket is refused, a device (/dev/null) is written like a file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Status::from_errno();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    ::close(fd);
    return Status::failed(EINVAL);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *file = std::make_unique<PosixWritableFile>(fd);
  return Status();
}

Status PosixEnv::open_read_write(const std::string& path, std::unique_ptr<ReadWriteFile>* file) {
  const int fd = open_regular(path, O_RDWR | O_CREAT);
  if (fd < 0) return Status::from_errno();
  *file = std::make_unique<PosixReadWriteFile>(fd);
  return Status();
}

Status PosixEnv::write_file_synced(const std::string& path, std::string_view contents) {
  const int fd = open_regular(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  if (fd < 0) return Status::from_errno();
  FileDescriptor file(fd);
  return write_and_sync(fd, contents);
}

Status PosixEnv::write_new_file_synced(const std::string& prefix, std::string_view contents,
                                       std::string* path) {
  return write_new_file_streamed(
      prefix, [contents](const TextWriter& write) { return write(contents); }, path);
}

Status PosixEnv::write_new_file_streamed(const std::string& prefix,
                                         const std::function<Status(const TextWriter&)>& produce,
                                         std::string* path) {
  std::string name = prefix + "XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Status::from_errno();
  *path = name;
  FileDescriptor file(fd);
  // mkstemp makes the file for its owner alone; a page is for reading.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // Each piece as it comes: the document is never held whole.
  const Status produced = produce([fd](std::string_view piece) {
    errno = 0;
    return write_all(fd, piece) ? Status() : Status::from_errno();
  });
  if (!produced.ok()) return produced;
  return write_and_sync(fd, "");
}

std::string PosixEnv::link_target(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

std::string PosixEnv::resolved_path(const std::string& path) {
  if (path.empty()) return "";
  // Links are followed by hand, so that the names after the first missing
  // one are kept as written; a loop stops after as many links as the
  // system allows on one path.
  constexpr int kMaxLinks = 40;
  std::string resolved;  // "" is the root; never ends in '/'
  if (path[0] != '/') {
    char* here = ::getcwd(nullptr, 0);
    if (here != nullptr) resolved = here;
    std::free(here);
    if (resolved == "/") resolved.clear();
  }
  std::vector<std::string> pending;  // the names still to walk, the next one last
  const auto push_names = [&pending](const std::string& text) {
    std::vector<std::string> names;
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find('/', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) names.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
  };
  push_names(path);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      resolved.erase(std::min(resolved.size(), resolved.rfind('/')));
      continue;
    }
    const std::string next = resolved + "/" + name;
    struct stat st {};
    if (links < kMaxLinks && ::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      std::string target(static_cast<size_t>(st.st_size) + 256, '\0');
      const ssize_t got = ::readlink(next.c_str(), target.data(), target.size());
      if (got > 0 && static_cast<size_t>(got) < target.size()) {
        target.resize(static_cast<size_t>(got));
        ++links;
        if (target[0] == '/') resolved.clear();
        push_names(target);
        continue;
      }
    }
    resolved = next;
  }
  return resolved.empty() ? "/" : resolved;
}

Status PosixEnv::rename_file(const std::string& from, const std::string& to) {
  return status_of(::rename(from.c_str(), to.c_str()));
}

Status PosixEnv::sync_directory(const std::string& path) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::from_errno();
  FileDescriptor directory(fd);
  while (::fsync(fd) != 0) {
    // Some file systems cannot sync a directory; their renames are as
    // durable as they get.
    if (errno == EINVAL) return Status();
    if (errno != EINTR) return Status::from_errno();
  }
  return Status();
}

Status PosixEnv::list_directory(const std::string& path, std::vector<DirectoryEntry>* entries) {
  entries->clear();
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) return Status::from_errno();
  const int dir_fd = ::dirfd(dir);
  while (const struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    DirectoryEntry result;
    result.name = name;
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      result.status = status_from_stat(st);
    }
    entries->push_back(std::move(result));
  }
  ::closedir(dir);
  return Status();
}

FileStatus PosixEnv::status(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return FileStatus{};
  return status_from_stat(st);
}

FileStatus PosixEnv::target_status(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileStatus{};
  return status_from_stat(st);
}

Status PosixEnv::make_directory(const std::string& path) {
  return status_of(::mkdir(path.c_str(), 0777));
}

Status PosixEnv::make_private_directory(const std::string& path) {
  return status_of(::mkdir(path.c_str(), 0700));
}

Status PosixEnv::can_write_directory(const std::string& path) {
  return status_of(::access(path.c_str(), W_OK | X_OK));
}

Status PosixEnv::remove_file(const std::string& path) {
  return status_of(::unlink(path.c_str()));
}

Status PosixEnv::remove_directory(const std::string& path) {
  return status_of(::rmdir(path.c_str()));
}

}  // namespace brental
