#include "platform/descriptor_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/fatal_error.h"

namespace brental {

ClosedStreams fill_closed_standard_streams() {
  ClosedStreams closed;
  bool* was_closed[] = {&closed.input, &closed.output, &closed.error};
  // In order: open() takes the lowest free number, the closed one.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    *was_closed[fd] = true;
    const int opened = ::open("/dev/null", O_RDWR);
    // Another number would mean that fd was taken meanwhile: not ours to keep.
    if (opened >= 0 && opened != fd) ::close(opened);
  }
  return closed;
}

StandardOutput inspect_standard_output() {
  StandardOutput output;
  output.is_terminal = ::isatty(STDOUT_FILENO) == 1;
  struct stat out {
  }, error{};
  output.same_as_error = ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &error) == 0 &&
                         out.st_dev == error.st_dev && out.st_ino == error.st_ino;
  return output;
}

bool standard_error_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void write_standard_error(std::string_view text) {
  write_all(STDERR_FILENO, text);
}

Status write_standard_output(std::string_view text) {
  errno = 0;
  return write_all(STDOUT_FILENO, text) ? Status() : Status::from_errno();
}

bool write_all(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

void ConsoleOutput::write(std::string_view data) {
  if (broken_ || data.empty()) return;
  errno = 0;
  if (write_all(fd_, data)) return;
  broken_ = true;
  throw output_failure(Status::from_errno());
}

void ConsoleOutput::write_quietly(std::string_view data) noexcept {
  if (broken_ || data.empty()) return;
  if (!write_all(fd_, data)) broken_ = true;
}

}  // namespace brental
