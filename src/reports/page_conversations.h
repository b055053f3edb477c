// The report page's "Conversations" section: the writers with their
// originals, replies, replies received and volume, and the longest threads.
#pragma once

#include <string>

#include "reports/report_model.h"

namespace brental {

// The most threads the page lists.
constexpr size_t kPageThreads = 50;

// Requires: some message was counted.
void conversations_section(std::string& out, const ReportModel& model);

}  // namespace brental
