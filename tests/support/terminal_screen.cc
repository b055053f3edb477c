/*
 * Turns a terminal's byte stream into rows of coloured cells in a single pass made by the
 * constructor. Printable characters and control sequences both act on the last row, at a shared
 * column and with the current colours; the cursor never goes back up to an earlier row. Colours
 * are stored in the terminal's numbering, and two functions convert between that and the PC's.
 */
#include "support/terminal_screen.h"

#include <algorithm>
#include <cstdlib>

namespace brental::testing {
namespace {

// PC colour order to ANSI order; the table is its own inverse.
constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The lead byte tells the length: 0xC3 gives 2 and 0xE2 gives 3. A stray continuation byte counts
// as one character.
size_t utf8_length(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

int terminal_colour(int pc) {
  // The bright half swaps like the dark one: PC 12 becomes kSwap[4] + 8 = 9. The argument must be
  // from 0 to 15.
  return pc < 8 ? kSwap[pc] : kSwap[pc - 8] + 8;
}

int pc_colour(int terminal) {
  // The default colour has no PC number and passes through unchanged.
  if (terminal < 0) return terminal;
  return terminal < 8 ? kSwap[terminal] : kSwap[terminal - 8] + 8;
}

std::string text_of(const TerminalLine& line) {
  std::string text;
  for (const TerminalCell& cell : line) text += cell.glyph;
  return text;
}

TerminalScreen::TerminalScreen(const std::string& bytes) : lines_(1) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A sequence runs from ESC [ to the first byte between 0x40 and 0x7e: ESC[1;31m has the
    // parameters "1;31" and the command 'm'.
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      // Output that stops inside a sequence ends the parse, and the fragment isn't shown as text.
      if (end >= bytes.size()) break;
      sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (c == '\r') {
      column_ = 0;
      ++i;
    } else if (c == '\n') {
      lines_.emplace_back();
      column_ = 0;
      ++i;
    } else {
      const size_t length = utf8_length(c);
      put(bytes.substr(i, length));
      i += length;
    }
  }
}

size_t TerminalScreen::find_row(const std::string& prefix) const {
  for (size_t r = 0; r < lines_.size(); ++r) {
    if (text(r).rfind(prefix, 0) == 0) return r;
  }
  return lines_.size();
}

int TerminalScreen::last_row(const std::string& prefix) const {
  // Counts in int, since a size_t would wrap round at 0 instead of ending the loop.
  for (int r = static_cast<int>(lines_.size()) - 1; r >= 0; --r) {
    if (text(static_cast<size_t>(r)).rfind(prefix, 0) == 0) return r;
  }
  return -1;
}

void TerminalScreen::put(const std::string& glyph) {
  TerminalLine& line = lines_.back();
  // After a move to the right, the skipped cells become blanks in the current colours: column 10
  // on an empty row gives nine blanks before the glyph.
  if (line.size() <= column_) line.resize(column_ + 1, TerminalCell{" ", foreground_, background_});
  line[column_] = TerminalCell{glyph, foreground_, background_};
  ++column_;
}

void TerminalScreen::sequence(const std::string& parameters, char command) {
  std::vector<int> numbers;
  size_t at = 0;
  // With <=, an empty field still yields a 0, so ESC[m reads as ESC[0m and numbers is never empty.
  while (at <= parameters.size()) {
    const size_t semicolon = std::min(parameters.find(';', at), parameters.size());
    numbers.push_back(std::atoi(parameters.substr(at, semicolon - at).c_str()));
    at = semicolon + 1;
  }
  if (command == 'm') {
    for (size_t k = 0; k < numbers.size(); ++k) {
      const int n = numbers[k];
      if (n == 0) {
        foreground_ = background_ = kDefaultColour;
      } else if (n >= 30 && n <= 37) {
        foreground_ = n - 30;
      } else if (n >= 90 && n <= 97) {
        foreground_ = n - 90 + 8;
      } else if (n == 39) {
        foreground_ = kDefaultColour;
      } else if (n >= 40 && n <= 47) {
        background_ = n - 40;
      } else if (n >= 100 && n <= 107) {
        background_ = n - 100 + 8;
      } else if (n == 49) {
        background_ = kDefaultColour;
      } else if ((n == 38 || n == 48) && k + 1 < numbers.size()) {
        // The operands are stepped over so that they aren't read as codes of their own: in 38;5;31
        // the 31 is a palette number, not red text.
        int value = kDefaultColour;
        if (numbers[k + 1] == 5 && k + 2 < numbers.size()) {
          value = numbers[k + 2];
          k += 2;
        } else if (numbers[k + 1] == 2) {
          k += 4;  // a direct colour: not one the program uses
        }
        (n == 38 ? foreground_ : background_) = value;
      }
    }
  } else if (command == 'G') {
    // Columns count from 1 in the sequence and from 0 here; a missing or zero parameter means the
    // first column.
    column_ = static_cast<size_t>(std::max(1, numbers.empty() ? 1 : numbers[0]) - 1);
  } else if (command == 'K') {
    // The row is cut, not filled with blanks, so its text ends at the cursor.
    if (lines_.back().size() > column_) lines_.back().resize(column_);
  }
}

}  // namespace brental::testing
