// Report 7, messages by weekday, and report A, the days of the date store
// with their counts, oldest first.
#pragma once

#include <vector>

#include "console/pager.h"
#include "console/styled_text.h"
#include "dates/date_records.h"
#include "stats/statistics.h"

namespace brental {

// attribute is the one in use when the report starts (its heading is shown
// in it).
std::vector<StyledLine> weekday_graph_lines(const Statistics& statistics, int attribute);
// One line per record in table order, a pause before every 21st line from
// the 21st on (the first screen holds 20), and the total without a line
// end, for the closing prompt to follow on the same line.
std::vector<StyledLine> daily_count_lines(const std::vector<DayCount>& day_table, int attribute);

void show_weekday_graph(Pager& pager, const Statistics& statistics);
// day_table: the date store's days in the order to show them.
void show_daily_counts(Pager& pager, const std::vector<DayCount>& day_table);

}  // namespace brental
