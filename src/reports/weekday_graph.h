// Report 7, messages by weekday, and report A, the days of the date store.
//
// Not built yet: both return at once, and the menu is shown again.
#pragma once

#include "console/pager.h"
#include "dates/date_store.h"
#include "stats/statistics.h"

namespace brental {

void show_weekday_graph(Pager& pager, const Statistics& statistics);
void show_daily_counts(Pager& pager, DateStore& store);

}  // namespace brental
