// The statistics of a run as one JSON document, for scripts.
//
// Shape, "format": 1 (a change that breaks a reader gets a new number):
//   {"format": 1, "generator": "Brental 1.0",
//    "packets": [{"file", "bbs", "date", "time", "user"}...],
//    "messages_read": N, "messages_counted": N, "cutoff_date": "1994-05-03" or null,
//    "hours": [24 counts, hour 0 first], "six_hour_blocks": [4 counts],
//    "weekdays": [{"day": "Sunday", "messages": N}... 7, Sunday first],
//    "senders" / "subjects" / "receivers": [{"name", "messages"}...] in ranked order,
//    "conferences": [{"number", "name", "messages_read", "messages_counted"}...]
//    (the more messages counted first, then the lower number; a conference
//    without a message read is left out),
//    "count_it_mode": true/false, "days": [{"date": "1994-03-01", "messages": N}...]
//    (ascending, one entry a day; empty unless in count-it mode; the days that
//    the page shows, store_days.h),
//    and only when there are any: "day_records_not_valid": N (records of a
//    damaged store, not listed), "days_not_listed": {"days": N, "messages": N}}
// Text is UTF-8: packet text converted from code page 437, every control
// byte shown as its glyph, as on the screen.
#pragma once

#include <string>

#include "reports/report_model.h"
#include "util/env.h"

namespace brental {

std::string json_report(const ReportModel& model);
// The same document in pieces to write, as it is made, so that it is never
// held whole; the writer's first failure.
Status write_json_report(const ReportModel& model, const TextWriter& write);

// A JSON string literal of CP437 packet text, or of clean UTF-8 text (a
// full name).
std::string json_string(std::string_view cp437);
std::string json_string(std::string_view text, bool utf8);

}  // namespace brental
