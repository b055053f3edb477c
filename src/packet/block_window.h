// Reading MESSAGES.DAT where the system maps it, or else in large pieces. Headers are read one by
// one, but in file order as a rule, so one read of a large window serves thousands of them; an
// access far from the window (an index listing its messages out of order) is read on its own, so no
// order of records costs more than one read per header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "util/env.h"

namespace brental {

class BlockWindow {
 public:
  // Requires: file outlives the window. file_name is what an error names.
  explicit BlockWindow(RandomAccessFile& file, std::string file_name = "MESSAGES.DAT")
      : file_(file), file_name_(std::move(file_name)) {}

  // Copies n bytes at offset into out; false when the file holds fewer.
  // Both throw FatalError when a read fails: that is no end of the file.
  bool read(uint64_t offset, char* out, size_t n);
  // A pointer to n bytes at offset, valid until the next call, or nullptr
  // when the file holds fewer. Requires: n <= kWindowSize.
  const char* view(uint64_t offset, size_t n);

  static constexpr size_t kWindowSize = 1 << 20;

 private:
  RandomAccessFile& file_;
  std::string file_name_;
  // Not zero-filled: it only ever holds what was read into it.
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  uint64_t start_ = 0;  // file offset of buffer_[0]
  size_t length_ = 0;   // bytes held
};

}  // namespace brental
