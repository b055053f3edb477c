#include "support/fault_env.h"

#include <algorithm>
#include <cstdlib>

namespace brental::testing {
namespace {

std::string last_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* call_name(FaultEnv::Call call) {
  switch (call) {
    case FaultEnv::kOpen:
      return "open";
    case FaultEnv::kRead:
      return "read";
    case FaultEnv::kWrite:
      return "write";
    case FaultEnv::kRename:
      return "rename";
    case FaultEnv::kSync:
      return "sync";
    case FaultEnv::kLock:
      return "lock";
    case FaultEnv::kRemove:
      return "remove";
    case FaultEnv::kRun:
      return "run";
  }
  return "?";
}

class FaultSequentialFile : public SequentialFile {
 public:
  FaultSequentialFile(FaultEnv& env, std::string path, std::unique_ptr<SequentialFile> file)
      : env_(env), path_(std::move(path)), file_(std::move(file)) {}
  Status read(char* buffer, size_t n, size_t* count) override {
    *count = 0;
    if (Status fault = env_.strike(FaultEnv::kRead, path_); !fault.ok()) return fault;
    return file_->read(buffer, env_.read_limit > 0 ? std::min(n, env_.read_limit) : n, count);
  }

 private:
  FaultEnv& env_;
  std::string path_;
  std::unique_ptr<SequentialFile> file_;
};

// Never mapped, so that every read passes the faults.
class FaultRandomAccessFile : public RandomAccessFile {
 public:
  FaultRandomAccessFile(FaultEnv& env, std::string path, std::unique_ptr<RandomAccessFile> file)
      : env_(env), path_(std::move(path)), file_(std::move(file)) {}
  uint64_t size() const override { return file_->size(); }
  Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) override {
    *count = 0;
    if (Status fault = env_.strike(FaultEnv::kRead, path_); !fault.ok()) return fault;
    return file_->read_at(offset, buffer, n, count);
  }

 private:
  FaultEnv& env_;
  std::string path_;
  std::unique_ptr<RandomAccessFile> file_;
};

class FaultWritableFile : public WritableFile {
 public:
  FaultWritableFile(FaultEnv& env, std::string path, std::unique_ptr<WritableFile> file)
      : env_(env), path_(std::move(path)), file_(std::move(file)) {}
  void append(std::string_view data) override {
    if (!failure_.ok()) return;
    failure_ = env_.strike(FaultEnv::kWrite, path_);
    // A failed write got part of the way.
    file_->append(failure_.ok() ? data : data.substr(0, data.size() / 2));
  }
  void flush() override { file_->flush(); }
  Status status() const override { return failure_.ok() ? file_->status() : failure_; }

 private:
  FaultEnv& env_;
  std::string path_;
  std::unique_ptr<WritableFile> file_;
  Status failure_;
};

class FaultReadWriteFile : public ReadWriteFile {
 public:
  FaultReadWriteFile(FaultEnv& env, std::string path, std::unique_ptr<ReadWriteFile> file)
      : env_(env), path_(std::move(path)), file_(std::move(file)) {}
  uint64_t size() const override { return file_->size(); }
  Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) override {
    *count = 0;
    if (Status fault = env_.strike(FaultEnv::kRead, path_); !fault.ok()) return fault;
    return file_->read_at(offset, buffer, n, count);
  }
  Status write_at(uint64_t offset, std::string_view data) override {
    if (Status fault = env_.strike(FaultEnv::kWrite, path_); !fault.ok()) {
      file_->write_at(offset, data.substr(0, data.size() / 2));
      return fault;
    }
    return file_->write_at(offset, data);
  }

 private:
  FaultEnv& env_;
  std::string path_;
  std::unique_ptr<ReadWriteFile> file_;
};

}  // namespace

void FaultEnv::fail(unsigned calls, int first, int error_number, const std::string& file_name,
                    int times) {
  faults_.push_back(Fault{calls, first, times, error_number, file_name});
}

void FaultEnv::die_at(unsigned calls, int nth) {
  faults_.push_back(Fault{calls, nth, 1, 0, ""});
}

Status FaultEnv::strike(Call call, const std::string& path) {
  const std::string name = last_name(path);
  if ((logged & call) != 0) {
    log.push_back(call == kSync ? call_name(call) : std::string(call_name(call)) + " " + name);
  }
  Status result;
  for (Fault& fault : faults_) {
    if ((fault.calls & call) == 0 || (!fault.file_name.empty() && fault.file_name != name)) {
      continue;
    }
    const int nth = ++fault.seen;
    if (nth < fault.first || nth >= fault.first + fault.times) continue;
    if (fault.error_number == 0) std::_Exit(kDiedStatus);
    if (result.ok()) result = Status::failed(fault.error_number);
  }
  return result;
}

namespace {

// An open that can fail first, and whose file, once open, passes the
// faults too.
template <typename Wrapper, typename File, typename Open>
Status open_through(FaultEnv& env, const std::string& path, std::unique_ptr<File>* file,
                    Open open) {
  if (Status fault = env.strike(FaultEnv::kOpen, path); !fault.ok()) return fault;
  std::unique_ptr<File> opened;
  const Status status = open(&opened);
  if (status.ok()) *file = std::make_unique<Wrapper>(env, path, std::move(opened));
  return status;
}

}  // namespace

Status FaultEnv::open_sequential(const std::string& path, std::unique_ptr<SequentialFile>* file) {
  return open_through<FaultSequentialFile>(
      *this, path, file, [&](auto* opened) { return base_.open_sequential(path, opened); });
}

Status FaultEnv::open_random_access(const std::string& path,
                                    std::unique_ptr<RandomAccessFile>* file) {
  return open_through<FaultRandomAccessFile>(
      *this, path, file, [&](auto* opened) { return base_.open_random_access(path, opened); });
}

Status FaultEnv::open_unmapped(const std::string& path, std::unique_ptr<RandomAccessFile>* file) {
  return open_through<FaultRandomAccessFile>(
      *this, path, file, [&](auto* opened) { return base_.open_unmapped(path, opened); });
}

Status FaultEnv::create_writable(const std::string& path, std::unique_ptr<WritableFile>* file) {
  return open_through<FaultWritableFile>(
      *this, path, file, [&](auto* opened) { return base_.create_writable(path, opened); });
}

Status FaultEnv::open_read_write(const std::string& path, std::unique_ptr<ReadWriteFile>* file) {
  return open_through<FaultReadWriteFile>(
      *this, path, file, [&](auto* opened) { return base_.open_read_write(path, opened); });
}

Status FaultEnv::write_file_synced(const std::string& path, std::string_view contents) {
  if (Status fault = strike(kWrite, path); !fault.ok()) {
    // Like a full disk: part of the contents made it.
    base_.write_file_synced(path, contents.substr(0, contents.size() / 2));
    return fault;
  }
  return base_.write_file_synced(path, contents);
}

Status FaultEnv::write_new_file_synced(const std::string& prefix, std::string_view contents,
                                       std::string* path) {
  if (Status fault = strike(kWrite, prefix); !fault.ok()) {
    base_.write_new_file_synced(prefix, contents.substr(0, contents.size() / 2), path);
    return fault;
  }
  return base_.write_new_file_synced(prefix, contents, path);
}

Status FaultEnv::rename_file(const std::string& from, const std::string& to) {
  if (Status fault = strike(kRename, from); !fault.ok()) return fault;
  return base_.rename_file(from, to);
}

Status FaultEnv::sync_directory(const std::string& path) {
  if (Status fault = strike(kSync, path); !fault.ok()) return fault;
  return base_.sync_directory(path);
}

Status FaultEnv::remove_file(const std::string& path) {
  if (Status fault = strike(kRemove, path); !fault.ok()) return fault;
  return base_.remove_file(path);
}

Status FaultEnv::remove_directory(const std::string& path) {
  if (Status fault = strike(kRemove, path); !fault.ok()) return fault;
  return base_.remove_directory(path);
}

Status FaultEnv::remove_tree(const std::string& path) {
  if (Status fault = strike(kRemove, path); !fault.ok()) return fault;
  return base_.remove_tree(path);
}

Status FaultEnv::try_lock(const std::string& path, std::unique_ptr<FileLock>* lock) {
  if (Status fault = strike(kLock, path); !fault.ok()) return fault;
  return base_.try_lock(path, lock);
}

ProgramExit FaultEnv::run_program(const std::string& path, const std::vector<std::string>& argv) {
  if (Status fault = strike(kRun, path); !fault.ok()) {
    ProgramExit exit;
    exit.start = fault;
    return exit;
  }
  return base_.run_program(path, argv);
}

}  // namespace brental::testing
