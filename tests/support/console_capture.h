// A console's output caught in a pipe, and keys that are never pressed:
// for the tests of the real consoles.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/console.h"
#include "console/key_source.h"

namespace brental::testing {

class NoKeys : public KeySource {
 public:
  int read_key() override { return kEscapeKey; }
  TypedLine read_line() override { return {"typed", TypedLine::Echo::none}; }
};

// Captures what a console writes to a file descriptor.
class Capture {
 public:
  Capture() {
    EXPECT_EQ(::pipe(fds_), 0);
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  ~Capture() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int fd() const { return fds_[1]; }
  std::string read() {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fds_[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
    return text;
  }

 private:
  int fds_[2];
};

}  // namespace brental::testing
