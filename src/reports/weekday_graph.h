// Report 7, messages by weekday, and report A, the days of the date store.
//
// Not built yet: both return at once, and the menu is shown again.
#pragma once

namespace brental {

struct Program;

void show_weekday_graph(Program& program);
void show_daily_counts(Program& program);

}  // namespace brental
