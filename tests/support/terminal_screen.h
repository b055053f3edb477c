// What a program showed on a terminal, read back as rows of cells: the raw
// bytes sent to a pseudo-terminal, or a tmux pane captured with its colour
// sequences. One parser serves every terminal test.
#pragma once

#include <string>
#include <vector>

namespace brental::testing {

// Colours as the terminal numbers them: SGR 30-37 are 0-7, 90-97 are 8-15,
// -1 the terminal's default.
inline constexpr int kDefaultColour = -1;

// The terminal colour of a PC colour (ANSI swaps red and blue, cyan and
// brown), and back.
int terminal_colour(int pc_colour);
int pc_colour(int terminal_colour);

struct TerminalCell {
  std::string glyph;  // one UTF-8 character
  int foreground = kDefaultColour;
  int background = kDefaultColour;
};
using TerminalLine = std::vector<TerminalCell>;

std::string text_of(const TerminalLine& line);

// Understands SGR colours (16 colours and the 256-colour form), carriage
// return, line feed (a new row from its first column), moves to a column
// and clear to the end of the line; other sequences are passed over. The
// colours carry over from one row to the next.
class TerminalScreen {
 public:
  explicit TerminalScreen(const std::string& bytes);

  size_t rows() const { return lines_.size(); }
  const TerminalLine& row(size_t r) const { return lines_[r]; }
  // The row's characters, trailing blanks kept.
  std::string text(size_t r) const { return text_of(lines_[r]); }
  // The first row that starts with prefix, or rows().
  size_t find_row(const std::string& prefix) const;
  // The last row that starts with prefix, or -1.
  int last_row(const std::string& prefix) const;

 private:
  void put(const std::string& glyph);
  void sequence(const std::string& parameters, char command);

  std::vector<TerminalLine> lines_;
  size_t column_ = 0;
  int foreground_ = kDefaultColour;
  int background_ = kDefaultColour;
};

}  // namespace brental::testing
