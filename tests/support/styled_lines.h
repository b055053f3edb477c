// Reading report lines (StyledLine) in tests: their text, the attribute of
// each column, and the copy the log receives.
#pragma once

#include <string>
#include <vector>

#include "console/styled_text.h"

namespace brental::testing {

// A line's screen text without its line end.
inline std::string shown(const StyledLine& line) {
  std::string text = line.text();
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
    text.resize(text.size() - 2);
  }
  return text;
}

inline std::vector<std::string> shown_lines(const std::vector<StyledLine>& lines) {
  std::vector<std::string> texts;
  for (const StyledLine& line : lines) texts.push_back(shown(line));
  return texts;
}

// The attribute of each character from column from to column to, the line
// end left out, as "a a a ".
inline std::string attributes(const StyledLine& line, size_t from = 0,
                              size_t to = std::string::npos) {
  std::string result;
  size_t column = 0;
  for (const TextRun& run : line.runs) {
    for (char c : run.text) {
      if (c == '\r' || c == '\n') continue;
      if (column >= from && column < to) result += std::to_string(run.attribute) + " ";
      ++column;
    }
  }
  return result;
}

inline std::string same_attribute(int attribute, size_t n) {
  std::string result;
  for (size_t i = 0; i < n; ++i) result += std::to_string(attribute) + " ";
  return result;
}

// The log copy of the lines, as the log file receives it.
inline std::string log_of(const std::vector<StyledLine>& lines) {
  std::string log;
  for (const StyledLine& line : lines) {
    for (char c : line.log_text()) {
      if (c != '\r') log += c;
    }
  }
  return log;
}

}  // namespace brental::testing
