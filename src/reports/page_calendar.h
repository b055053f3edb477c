// The date store's section of the report page: a heat map of every day of
// each year that holds days (the last ones, store_days.h), the messages of
// each month, the days that no calendar draws, and a line for what is left
// out.
#pragma once

#include <string>

#include "reports/report_model.h"

namespace brental {

// Nothing unless the run is in count-it mode.
void calendar_section(std::string& out, const ReportModel& model);

}  // namespace brental
