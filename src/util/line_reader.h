// Reads a text file line by line in the manner of fgets() on a DOS text
// stream: a carriage return right before a line feed is dropped, a line is
// returned with its line feed, and a line longer than the limit comes back
// in pieces, each counting as a line of its own.
#pragma once

#include <cstddef>
#include <string>

#include "util/env.h"

namespace brental {

class LineReader {
 public:
  // Requires: file outlives the reader.
  explicit LineReader(SequentialFile& file) : file_(file) {}

  // Reads up to max_chars characters, stopping after a line feed. False at
  // the end of the file when nothing was read (line is then empty).
  bool read_line(std::string& line, size_t max_chars);

 private:
  // The next byte, or -1 at the end.
  int next_byte();
  int peek_byte();

  SequentialFile& file_;
  char buffer_[4096];
  size_t position_ = 0;
  size_t length_ = 0;
};

}  // namespace brental
