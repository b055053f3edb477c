// Reports 1, 2 and 3: messages by the hour of writing, as one bar per
// hour, two hours per line in half blocks, and four blocks of six hours.
#pragma once

#include <array>
#include <vector>

#include "console/styled_text.h"
#include "stats/statistics.h"

namespace brental {

// The colour of each hour's label (and, in reports 1 and 3, its numbers).
extern const std::array<int, 24> hour_colours;

// Each gives the report's lines; attribute is the one in use when the
// report starts (its heading is shown in it).
// Requires (all three): statistics.max_hour_count > 0.
std::vector<StyledLine> hour_graph_lines(const Statistics& statistics, int attribute);
std::vector<StyledLine> compressed_graph_lines(const Statistics& statistics, int attribute);
std::vector<StyledLine> six_hour_graph_lines(const Statistics& statistics, int attribute);

}  // namespace brental
