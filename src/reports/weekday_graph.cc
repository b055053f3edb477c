#include "reports/weekday_graph.h"

namespace brental {

void show_weekday_graph(Pager&, const Statistics&) {}

void show_daily_counts(Pager&, DateStore&) {}

}  // namespace brental
