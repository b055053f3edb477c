// Reports 1, 2 and 3: messages by the hour of writing, as one bar per
// hour, two hours per line in half blocks, and four blocks of six hours.
#pragma once

#include <array>

#include "console/printer.h"
#include "stats/statistics.h"

namespace brental {

// The colour of each hour's label (and, in reports 1 and 3, its numbers).
extern const std::array<int, 24> hour_colours;

// Requires (all three): statistics.max_hour_count > 0.
void show_hour_graph(Printer& printer, const Statistics& statistics);
void show_compressed_graph(Printer& printer, const Statistics& statistics);
void show_six_hour_graph(Printer& printer, const Statistics& statistics);

}  // namespace brental
