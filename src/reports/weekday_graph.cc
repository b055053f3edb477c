#include "reports/weekday_graph.h"

namespace brental {

void show_weekday_graph(Program&) {}

void show_daily_counts(Program&) {}

}  // namespace brental
