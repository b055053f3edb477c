#include "reports/hour_graphs.h"

#include <algorithm>

#include "reports/report_format.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

constexpr const char* kSeparator =
    "---------------------------------------------------------------------------\r\n";

constexpr char kUpperHalfBlock = '\xDF';
constexpr char kLowerHalfBlock = '\xDC';
constexpr char kFullBlock = '\xDB';

// The even hour in light green, the odd one in blue, hues that stay apart
// on any palette: a cell of both is the upper half block in light green
// over blue.
constexpr int kEvenHourColour = 10;
constexpr int kOddHourColour = 1;
constexpr int kBothHoursAttribute = (kOddHourColour << 4) | kEvenHourColour;

void heading(LineBuilder& lines, const char* title) {
  lines.text(title).end_line();
  lines.text(kSeparator);
}

int32_t share_of_total(int64_t count, const Statistics& statistics) {
  return scaled(count, 100, statistics.message_total);
}

}  // namespace

int bar_colour(int32_t percent) {
  for (const BarColourStep& step : bar_colour_steps) {
    if (percent > step.above) return step.colour;
  }
  return bar_colour_steps.back().colour;
}

const std::array<int, 24> hour_colours = {14, 14, 14, 10, 10, 2, 2, 9,  9,  9,  9,  9,
                                          9,  9,  9,  9,  9,  2, 2, 10, 10, 10, 14, 14};

std::vector<StyledLine> hour_graph_lines(const Statistics& statistics, int attribute) {
  LineBuilder lines(attribute);
  heading(lines, "Write Graph :");
  for (int hour = 0; hour < 24; ++hour) {
    const int32_t count = statistics.hour_counts[static_cast<size_t>(hour)];
    lines.colour(hour_colours[static_cast<size_t>(hour)]);
    lines.text(string_printf("%02d-%02dh ", hour, hour == 23 ? 0 : hour + 1));
    lines.marked(kCurrentAttribute, 7,
                 string_printf("%3d,%3d%% ~:~", count, share_of_total(count, statistics)));
    lines.colour(bar_colour(scaled(count, 100, statistics.max_hour_count)));
    lines.bar(stars(scaled(count, 60, statistics.max_hour_count))).end_line();
  }
  return lines.take();
}

std::vector<StyledLine> compressed_graph_lines(const Statistics& statistics, int attribute) {
  LineBuilder lines(attribute);
  heading(lines, "Compressed Write Graph :");
  for (int hour = 0; hour < 24; hour += 2) {
    lines.colour(hour_colours[static_cast<size_t>(hour)]);
    lines.text(string_printf("%02d-%02dh : ", hour, hour == 22 ? 0 : hour + 2));
    const int32_t a =
        scaled(statistics.hour_counts[static_cast<size_t>(hour)], 70, statistics.max_hour_count);
    const int32_t b = scaled(statistics.hour_counts[static_cast<size_t>(hour) + 1], 70,
                             statistics.max_hour_count);
    // The screen shows both hours in one two-colour half block; the log,
    // and a screen without colours, a full block.
    const size_t both = static_cast<size_t>(std::min(a, b));
    lines.attribute(kBothHoursAttribute);
    lines.colour_bar(std::string(both, kUpperHalfBlock), std::string(both, kFullBlock));
    lines.attribute(a > b ? kEvenHourColour : kOddHourColour);
    lines.bar(std::string(static_cast<size_t>(std::max(a, b)) - both,
                          a > b ? kUpperHalfBlock : kLowerHalfBlock));
    lines.background(0).end_line();
  }
  return lines.take();
}

std::vector<StyledLine> six_hour_graph_lines(const Statistics& statistics, int attribute) {
  LineBuilder lines(attribute);
  heading(lines, "6-hour Write Graph :");
  std::array<int64_t, 4> sums{};
  int64_t largest = 0;
  for (size_t block = 0; block < 4; ++block) {
    for (size_t hour = block * 6; hour < block * 6 + 6; ++hour) {
      sums[block] += statistics.hour_counts[hour];
    }
    largest = std::max(largest, sums[block]);
  }
  for (size_t block = 0; block < 4; ++block) {
    const int first_hour = static_cast<int>(block) * 6;
    lines.colour(hour_colours[block * 6]);
    lines.text(string_printf("%02d-%02dh ", first_hour, first_hour + 6));
    lines.text(string_printf("%4lld,%3d%% :", static_cast<long long>(sums[block]),
                             share_of_total(sums[block], statistics)));
    lines.bar(stars(scaled(sums[block], 60, largest))).end_line();
  }
  lines.colour(7).text(kSeparator);
  lines.marked(9, 2, string_printf("Total: ~%d~ messages\r\n", statistics.message_total));
  return lines.take();
}

}  // namespace brental
