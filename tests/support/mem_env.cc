#include "support/mem_env.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brental::testing {
namespace {

std::string parent_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

class MemSequentialFile : public SequentialFile {
 public:
  explicit MemSequentialFile(std::string contents) : contents_(std::move(contents)) {}
  Status read(char* buffer, size_t n, size_t* count) override {
    *count = std::min(n, contents_.size() - position_);
    std::memcpy(buffer, contents_.data() + position_, *count);
    position_ += *count;
    return Status();
  }

 private:
  std::string contents_;
  size_t position_ = 0;
};

class MemRandomAccessFile : public RandomAccessFile {
 public:
  explicit MemRandomAccessFile(std::string contents) : contents_(std::move(contents)) {}
  uint64_t size() const override { return contents_.size(); }
  Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) override {
    *count = 0;
    if (offset >= contents_.size()) return Status();
    *count = std::min<uint64_t>(n, contents_.size() - offset);
    std::memcpy(buffer, contents_.data() + offset, *count);
    return Status();
  }

 private:
  std::string contents_;
};

class MemWritableFile : public WritableFile {
 public:
  MemWritableFile(std::string* contents, bool failing) : contents_(contents), failing_(failing) {}
  void append(std::string_view data) override {
    if (failing_) {
      if (!data.empty()) status_ = Status::failed(ENOSPC);
      return;
    }
    contents_->append(data);
  }
  void flush() override {}
  Status status() const override { return status_; }

 private:
  std::string* contents_;
  bool failing_;
  Status status_;
};

class MemReadWriteFile : public ReadWriteFile {
 public:
  MemReadWriteFile(std::string* contents, bool failing) : contents_(contents), failing_(failing) {}
  uint64_t size() const override { return contents_->size(); }
  Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) override {
    *count = 0;
    if (offset >= contents_->size()) return Status();
    *count = std::min<uint64_t>(n, contents_->size() - offset);
    std::memcpy(buffer, contents_->data() + offset, *count);
    return Status();
  }
  Status write_at(uint64_t offset, std::string_view data) override {
    if (failing_) return data.empty() ? Status() : Status::failed(ENOSPC);
    if (contents_->size() < offset + data.size()) contents_->resize(offset + data.size(), '\0');
    contents_->replace(offset, data.size(), data);
    return Status();
  }

 private:
  std::string* contents_;
  bool failing_;
};

class MemFileLock : public FileLock {
 public:
  MemFileLock(std::set<std::string>& locked, std::string path)
      : locked_(locked), path_(std::move(path)) {}
  ~MemFileLock() override { locked_.erase(path_); }

 private:
  std::set<std::string>& locked_;
  std::string path_;
};

}  // namespace

void MemEnv::add_file(const std::string& path, std::string contents) {
  for (std::string dir = parent_of(path); !dir.empty(); dir = parent_of(dir)) {
    directories_.insert(dir);
  }
  files_[path] = std::move(contents);
}

void MemEnv::add_directory(const std::string& path) {
  for (std::string dir = path; !dir.empty(); dir = parent_of(dir)) directories_.insert(dir);
}

bool MemEnv::exists(const std::string& path) const {
  return files_.count(path) > 0 || directories_.count(path) > 0;
}

Status MemEnv::open_sequential(const std::string& path, std::unique_ptr<SequentialFile>* file) {
  const auto it = files_.find(path);
  if (it == files_.end()) return Status::failed(directories_.count(path) > 0 ? EISDIR : ENOENT);
  *file = std::make_unique<MemSequentialFile>(it->second);
  return Status();
}

Status MemEnv::open_random_access(const std::string& path,
                                  std::unique_ptr<RandomAccessFile>* file) {
  const auto it = files_.find(path);
  if (it == files_.end()) return Status::failed(directories_.count(path) > 0 ? EISDIR : ENOENT);
  *file = std::make_unique<MemRandomAccessFile>(it->second);
  return Status();
}

Status MemEnv::create_writable(const std::string& path, std::unique_ptr<WritableFile>* file) {
  const std::string parent = parent_of(path);
  if (directories_.count(path) > 0) return Status::failed(EISDIR);
  if (path.empty() || (!parent.empty() && directories_.count(parent) == 0)) {
    return Status::failed(ENOENT);
  }
  std::string& contents = files_[path];
  contents.clear();
  *file = std::make_unique<MemWritableFile>(&contents, failing_.count(path) > 0);
  return Status();
}

Status MemEnv::open_read_write(const std::string& path, std::unique_ptr<ReadWriteFile>* file) {
  if (path.empty() || directories_.count(path) > 0) return Status::failed(EISDIR);
  *file = std::make_unique<MemReadWriteFile>(&files_[path], failing_.count(path) > 0);
  return Status();
}

Status MemEnv::write_file_synced(const std::string& path, std::string_view contents) {
  if (failing_.count(path) > 0) return Status::failed(ENOSPC);
  if (directories_.count(path) > 0) return Status::failed(EISDIR);
  add_file(path, std::string(contents));
  return Status();
}

Status MemEnv::write_new_file_synced(const std::string& prefix, std::string_view contents,
                                     std::string* path) {
  *path = prefix + std::to_string(100000 + new_files_++);
  if (failing_.count(prefix) > 0) return Status::failed(ENOSPC);
  return write_file_synced(*path, contents);
}

Status MemEnv::rename_file(const std::string& from, const std::string& to) {
  const auto it = files_.find(from);
  if (it == files_.end()) return Status::failed(ENOENT);
  std::string contents = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(contents);
  return Status();
}

Status MemEnv::list_directory(const std::string& path, std::vector<DirectoryEntry>* entries) {
  entries->clear();
  const std::string dir = path == "." ? "" : path;
  if (!dir.empty() && directories_.count(dir) == 0) return Status::failed(ENOENT);
  auto add = [&](const std::string& full, FileStatus status) {
    if (parent_of(full) != dir) return;
    const std::string name = dir.empty() ? full : full.substr(dir.size() + 1);
    entries->push_back(DirectoryEntry{name, status});
  };
  for (const auto& [name, contents] : files_) add(name, status(name));
  for (const std::string& name : directories_) add(name, status(name));
  return Status();
}

FileStatus MemEnv::status(const std::string& path) {
  FileStatus status;
  if (const auto it = files_.find(path); it != files_.end()) {
    status.type = FileType::regular;
    status.size = it->second.size();
    status.writable = true;
  } else if (directories_.count(path) > 0) {
    status.type = FileType::directory;
    status.writable = true;
  }
  return status;
}

Status MemEnv::make_directory(const std::string& path) {
  if (exists(path)) return Status::failed(EEXIST);
  const std::string parent = parent_of(path);
  if (!parent.empty() && directories_.count(parent) == 0) return Status::failed(ENOENT);
  directories_.insert(path);
  return Status();
}

Status MemEnv::remove_file(const std::string& path) {
  return files_.erase(path) > 0 ? Status() : Status::failed(ENOENT);
}

Status MemEnv::remove_tree(const std::string& path) {
  if (directories_.count(path) == 0) return Status::failed(ENOENT);
  const std::string prefix = path + "/";
  const auto inside = [&](const std::string& name) {
    return name.compare(0, prefix.size(), prefix) == 0;
  };
  for (auto it = files_.begin(); it != files_.end();) {
    it = inside(it->first) ? files_.erase(it) : std::next(it);
  }
  for (auto it = directories_.begin(); it != directories_.end();) {
    it = inside(*it) ? directories_.erase(it) : std::next(it);
  }
  directories_.erase(path);
  return Status();
}

Status MemEnv::remove_directory(const std::string& path) {
  if (directories_.count(path) == 0) return Status::failed(ENOENT);
  const std::string prefix = path + "/";
  for (const auto& [name, contents] : files_) {
    if (name.compare(0, prefix.size(), prefix) == 0) return Status::failed(ENOTEMPTY);
  }
  for (const std::string& name : directories_) {
    if (name.compare(0, prefix.size(), prefix) == 0) return Status::failed(ENOTEMPTY);
  }
  directories_.erase(path);
  return Status();
}

Status MemEnv::try_lock(const std::string& path, std::unique_ptr<FileLock>* lock) {
  if (files_.count(path) == 0) add_file(path, "");
  if (!locked_.insert(path).second) return Status::failed(EWOULDBLOCK);
  *lock = std::make_unique<MemFileLock>(locked_, path);
  return Status();
}

ProgramExit MemEnv::run_program(const std::string& path, const std::vector<std::string>& argv) {
  if (on_run_program) return on_run_program(path, argv);
  ProgramExit exit;
  exit.started = true;
  exit.exited = true;
  return exit;
}

}  // namespace brental::testing
