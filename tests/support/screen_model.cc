/*
 * Plays console output into a growing grid of 80-cell rows and takes its input from a queue of
 * scripted bytes. Writing and clearing share one cursor, and a row comes into being once the
 * cursor reaches it. Both ways of reading input set the count of lines since the last wait back to
 * zero, and writing raises it again.
 */
#include "support/screen_model.h"

namespace brental::testing {

std::vector<Cell>& ScreenModel::line(int row) {
  while (static_cast<int>(cells_.size()) <= row) cells_.emplace_back(kWidth);
  // The reference holds until a further row is added, since growing cells_ may move its rows.
  return cells_[static_cast<size_t>(row)];
}

void ScreenModel::write(std::string_view text) {
  written.append(text);
  for (char c : text) {
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      // The column stays, as on the PC screen: "ab\ncd" puts "cd" at column 2 of the next row.
      ++row_;
      ++lines_since_wait_;
    } else {
      // A terminal narrower than the model wraps the line a row further.
      if (screen_columns_ > 0 && column_ > 0 && column_ % screen_columns_ == 0) ++lines_since_wait_;
      line(row_)[static_cast<size_t>(column_)] = Cell{static_cast<unsigned char>(c), attribute()};
      if (++column_ == kWidth) {  // the PC screen wraps
        column_ = 0;
        ++row_;
      }
    }
    // Makes the cursor's row exist even with nothing on it, so "a\n" leaves rows() at 2.
    line(row_);
  }
}

void ScreenModel::clear_to_end_of_line() {
  std::vector<Cell>& cells = line(row_);
  for (int c = column_; c < kWidth; ++c) cells[static_cast<size_t>(c)] = Cell{' ', attribute()};
}

int ScreenModel::read_key() {
  lines_since_wait_ = 0;
  if (keys_.empty()) {
    // A caller waiting for a key gets Escape instead of hanging; this stays so until add_keys.
    ended_ = true;
    return kEscapeKey;
  }
  // Through unsigned char, byte 0x82 arrives as 130, not as a negative key.
  const int key = static_cast<unsigned char>(keys_.front());
  keys_.pop_front();
  ++keys_read_;
  return key;
}

std::string ScreenModel::read_line() {
  lines_since_wait_ = 0;
  std::string typed;
  while (!keys_.empty()) {
    const char c = keys_.front();
    keys_.pop_front();
    if (c == '\n') break;
    typed.push_back(c);
  }
  // The echo comes after the reset above, so its line end leaves lines_since_wait_ at 1 for a
  // short line.
  write(typed);
  write("\r\n");
  return typed;
}

const Cell& ScreenModel::cell(int row, int column) const {
  // Static, so the reference returned for a place outside the grid stays valid.
  static const Cell blank;
  if (row < 0 || row >= rows() || column < 0 || column >= kWidth) return blank;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

std::string ScreenModel::text(int row) const {
  std::string result;
  if (row < 0 || row >= rows()) return result;
  for (const Cell& c : cells_[static_cast<size_t>(row)])
    result.push_back(static_cast<char>(c.character));
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

std::string ScreenModel::all_text() const {
  std::string result;
  for (int r = 0; r < rows(); ++r) result += text(r) + "\n";
  return result;
}

int ScreenModel::find_row(const std::string& prefix, int from) const {
  for (int r = from; r < rows(); ++r) {
    if (text(r).rfind(prefix, 0) == 0) return r;
  }
  return -1;
}

}  // namespace brental::testing
