// The statistics of a run as one self-contained HTML5 page: styles inline,
// charts as inline SVG, no script and no reference to anything outside the
// page, so it renders offline and leaks nothing. It reads in light and dark
// mode and prints. Every chart carries its numbers as text too (titles and
// tables), for screen readers and text browsers.
#pragma once

#include <string>

#include "reports/page_text.h"  // html_text, page_number, page_share
#include "reports/report_model.h"

namespace brental {

std::string html_report(const ReportModel& model);

}  // namespace brental
