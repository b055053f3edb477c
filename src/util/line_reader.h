// Reads a text file line by line, as a DOS text stream reads: a carriage
// return right before a line feed is dropped, and a line is returned with
// its line feed. A line longer than the limit keeps its first characters and
// the rest of it is passed over, so a long line never reads as two and the
// lines after it stay in their places. A read that fails ends the run,
// naming the file.
#pragma once

#include <cstddef>
#include <string>

#include "util/env.h"

namespace brental {

class LineReader {
 public:
  // Requires: file outlives the reader. file_name is what an error names.
  LineReader(SequentialFile& file, std::string file_name)
      : file_(file), file_name_(std::move(file_name)) {}

  // Reads the next line whole and keeps its first max_chars characters,
  // then its line feed when it has one (the last line of a file may not).
  // False at the end of the file when nothing was read (line is then empty).
  // Throws FatalError when a read fails.
  bool read_line(std::string& line, size_t max_chars);

 private:
  // The next byte, or -1 at the end.
  int next_byte();
  int peek_byte();

  SequentialFile& file_;
  std::string file_name_;
  char buffer_[4096];
  size_t position_ = 0;
  size_t length_ = 0;
};

}  // namespace brental
