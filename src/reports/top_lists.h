// Reports 4, 5 and 6: the senders, subjects and receivers ranked by count.
// One procedure serves all three; only the table and two texts differ.
#pragma once

#include <vector>

#include "console/styled_text.h"
#include "stats/statistics.h"

namespace brental {

enum class TopList { senders, subjects, receivers };

// The report's lines, the table ranked (ranked); the last one, the total,
// has no line end. The first screen holds 16
// entries and every later one 24.
// Requires: statistics.message_total > 0 and the table is not empty.
std::vector<StyledLine> top_list_lines(const Statistics& statistics, TopList list, int attribute);

}  // namespace brental
