// The statistics of a run as one self-contained HTML5 page: styles inline,
// charts as inline SVG, no script and no reference to anything outside the
// page, so it renders offline and leaks nothing. It reads in light and dark
// mode and prints. Every chart carries its numbers as text too (titles and
// tables), for screen readers and text browsers.
#pragma once

#include <string>

#include "reports/report_model.h"

namespace brental {

std::string html_report(const ReportModel& model);

// Packet text as HTML text or attribute value: UTF-8 from code page 437,
// every control byte shown as its glyph, and & < > " ' escaped.
std::string html_text(std::string_view cp437);
// The same for clean UTF-8 text (a full name) when utf8 is set.
std::string html_text(std::string_view text, bool utf8);

}  // namespace brental
