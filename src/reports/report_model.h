// The numbers of a run for the report page and the JSON document: one
// model that both are written from, built from the statistics and the date
// store, never from the console's lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "reports/store_days.h"
#include "stats/statistics.h"
#include "util/calendar_date.h"

namespace brental {

// A packet read, its values as CONTROL.DAT gives them (CP437).
struct PacketSummary {
  std::string file_name;
  std::string bbs_name, date, time, user;
};

struct ReportModel {
  std::vector<PacketSummary> packets;
  int32_t messages_read = 0;     // headers read, those before the cut-off too
  int32_t messages_counted = 0;  // those that passed the cut-off
  bool has_cutoff = false;
  CalendarDate cutoff;
  std::array<int32_t, 24> hours{};
  std::array<int64_t, 4> six_hour_blocks{};
  std::array<int32_t, 7> weekdays{};  // 0 = Sunday
  // In the order of the top lists: the larger count first, then the names.
  std::vector<NameTally> senders, subjects, receivers;
  // The names are the full values, clean UTF-8 (--full-names); otherwise
  // the header fields, CP437.
  bool full_names = false;
  std::vector<ConferenceCount> conferences;  // by ranks_before
  ConversationFigures conversations;
  bool count_it_mode = false;
  StoreDays store;  // empty unless in count-it mode
};

// Requires: days, the records of the date store, in any order.
ReportModel report_model(const Statistics& statistics, std::vector<PacketSummary> packets,
                         const CalendarDate& cutoff, bool count_it_mode,
                         const std::vector<DayTotal>& days);

// "1994-03-01"; any day number gives a date (a damaged store's
// "-2937947-10-20" too).
std::string iso_date(int32_t day_number);

}  // namespace brental
