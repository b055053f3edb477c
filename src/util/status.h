// The outcome of a file, directory or process call through the Env seam:
// done, or the errno value that says why not. Every call that can fail
// gives one, so a message about a failed file always names its reason.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

namespace brental {

class Status {
 public:
  // Done.
  Status() = default;
  // Failed for the reason errno_value gives; 0 (a system that did not say
  // why) is taken as EIO, so a failure never reads as success.
  static Status failed(int errno_value) { return Status(errno_value != 0 ? errno_value : EIO); }
  // Failed for the reason in errno now.
  static Status from_errno() { return failed(errno); }

  bool ok() const { return error_ == 0; }
  int error_number() const { return error_; }
  // The system's text for the reason ("No such file or directory"); empty
  // when done.
  std::string reason() const { return ok() ? std::string() : std::strerror(error_); }

  friend bool operator==(const Status&, const Status&) = default;

 private:
  explicit Status(int error) : error_(error) {}

  int error_ = 0;
};

}  // namespace brental
