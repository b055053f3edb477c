#include "util/line_reader.h"

#include "util/fatal_error.h"

namespace brental {

int LineReader::peek_byte() {
  if (position_ == length_) {
    position_ = 0;
    const Status read = file_.read(buffer_, sizeof buffer_, &length_);
    if (!read.ok()) throw read_failure(file_name_, read);
    if (length_ == 0) return -1;
  }
  return static_cast<unsigned char>(buffer_[position_]);
}

int LineReader::next_byte() {
  const int c = peek_byte();
  if (c >= 0) ++position_;
  return c;
}

bool LineReader::read_line(std::string& line, size_t max_chars) {
  line.clear();
  bool got_any = false;
  for (;;) {
    int c = next_byte();
    if (c < 0) break;
    got_any = true;
    if (c == '\r' && peek_byte() == '\n') c = next_byte();
    if (c == '\n') {
      line.push_back('\n');
      break;
    }
    // Past the limit the line is only read to its end, not kept.
    if (line.size() < max_chars) line.push_back(static_cast<char>(c));
  }
  return got_any;
}

}  // namespace brental
