// The statistics of a run as one self-contained HTML5 page: styles inline,
// charts as inline SVG, no script and no reference to anything outside the
// page, so it renders offline and leaks nothing. It reads in light and dark
// mode and prints. Every chart carries its numbers as text too (titles and
// tables), for screen readers and text browsers.
#pragma once

#include <cstdint>
#include <string>

#include "reports/report_model.h"

namespace brental {

std::string html_report(const ReportModel& model);

// A count with thousands separators: "200,000".
std::string page_number(int64_t number);

// count as a share of total: whole per cents from 10% on, one decimal
// below (truncated, so "9.9%" never stands for 10%), "<0.1%" for a share
// too small for that, "0%" for none.
std::string page_share(int64_t count, int64_t total);

// Packet text as HTML text or attribute value: UTF-8 from code page 437,
// every control byte shown as its glyph, and & < > " ' escaped.
std::string html_text(std::string_view cp437);
// The same for clean UTF-8 text (a full name) when utf8 is set.
std::string html_text(std::string_view text, bool utf8);

}  // namespace brental
