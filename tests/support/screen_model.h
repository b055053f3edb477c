// A console for tests: an 80-column screen that records every cell's
// character and attribute and the cursor, with keys from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/console.h"

namespace brental::testing {

struct Cell {
  unsigned char character = ' ';
  int attribute = 7;
};

class ScreenModel : public Console {
 public:
  static constexpr int kWidth = 80;

  // keys: each byte is one key; a line for read_line ends at '\n'.
  explicit ScreenModel(std::string keys = "") : keys_(keys.begin(), keys.end()) {}

  void write(std::string_view text) override;
  void move_to_column(int column) override { column_ = column > 1 ? column - 1 : 0; }
  void clear_to_end_of_line() override;
  int read_key() override;
  std::string read_line() override;
  bool at_line_start() const override { return column_ == 0; }
  // Once the keys ran out, as a pipe's input ends.
  bool input_ended() const override { return ended_; }
  // A terminal of that size (the screen is still recorded 80 wide);
  // 0 rows, the default, is a pipe.
  void set_screen_size(int rows, int columns) {
    screen_rows_ = rows;
    screen_columns_ = columns;
  }
  int screen_rows() override { return screen_rows_; }
  int screen_columns() override { return screen_columns_; }
  int lines_since_wait() const override { return lines_since_wait_; }
  // A screen without colours, as a pipe or NO_COLOR gives.
  void set_colours(bool colours) { colours_ = colours; }
  bool shows_colours() const override { return colours_; }

  void add_keys(const std::string& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    ended_ = false;
  }
  int keys_read() const { return keys_read_; }

  int row() const { return row_; }
  int column() const { return column_; }  // 0-based
  int rows() const { return static_cast<int>(cells_.size()); }
  const Cell& cell(int row, int column) const;
  // The row's characters, trailing blanks removed.
  std::string text(int row) const;
  // The whole screen, one line per row.
  std::string all_text() const;
  // The first row at or after from whose text starts with prefix, or -1.
  int find_row(const std::string& prefix, int from = 0) const;

  // Every text written, as written, line ends included.
  std::string written;

 private:
  std::vector<Cell>& line(int row);

  std::vector<std::vector<Cell>> cells_;
  int row_ = 0;
  int column_ = 0;
  std::deque<char> keys_;
  int keys_read_ = 0;
  bool ended_ = false;
  int screen_rows_ = 0;
  int screen_columns_ = 0;
  int lines_since_wait_ = 0;
  bool colours_ = true;
};

}  // namespace brental::testing
