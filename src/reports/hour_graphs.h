// Reports 1, 2 and 3: messages by the hour of writing, as one bar per
// hour, two hours per line in half blocks, and four blocks of six hours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/styled_text.h"
#include "stats/statistics.h"

namespace brental {

// The colour of each hour's label (and, in reports 1 and 3, its numbers).
extern const std::array<int, 24> hour_colours;

// The hour graph's bar colours by the bar's length in per cent of the
// largest hour, longest first: a bar takes the colour of the first step
// whose threshold it passes (not meets). The report page uses the same.
struct BarColourStep {
  int32_t above;  // per cent; -1 for the last step, which every bar passes
  int colour;
};
inline constexpr std::array<BarColourStep, 5> bar_colour_steps = {
    {{80, 14}, {50, 10}, {25, 2}, {10, 9}, {-1, 1}}};
int bar_colour(int32_t percent);

// Each gives the report's lines; attribute is the one in use when the
// report starts (its heading is shown in it).
// Requires (all three): statistics.max_hour_count > 0.
std::vector<StyledLine> hour_graph_lines(const Statistics& statistics, int attribute);
std::vector<StyledLine> compressed_graph_lines(const Statistics& statistics, int attribute);
std::vector<StyledLine> six_hour_graph_lines(const Statistics& statistics, int attribute);

}  // namespace brental
