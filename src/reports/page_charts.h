// The bar charts of the report page: inline SVG whose bars stretch with
// the page while their text keeps its size, each with its scale, and the
// table of its numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brental {

// A bar of a vertical chart.
struct Bar {
  std::string label;  // under the bar, plain ASCII; may be empty
  int64_t count;
  std::string css_class;
  std::string row;   // in the table of numbers and the bar's title
  bool gap = false;  // stands for a stretch left out; not in the table
};

struct ChartShape {
  const char* id;
  std::string label;              // what the chart shows, for screen readers
  int min_width;                  // px of the bars at the least; narrower, the box scrolls
  int height;                     // px
  bool labels_from_left = false;  // labels wider than a bar
  // px of the bars on a screen over 600 px wide, when more than min_width:
  // counts that fit only there are left out on a phone, where the largest
  // bar's count alone stands over its bar.
  int wide_width = 0;
};

// Bars with their scale, counts and labels; each bar's title gives its
// count and its share of total.
void vertical_bars(std::string& out, const ChartShape& shape, const std::vector<Bar>& bars,
                   int64_t total);

// The numbers of a chart as a table, folded away on the screen and shown
// in print; without zero_rows_in_print, paper leaves out the rows of no
// messages.
void numbers_table(std::string& out, const char* what, const std::vector<Bar>& bars, int64_t total,
                   bool zero_rows_in_print = true);

}  // namespace brental
