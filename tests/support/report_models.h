// The statistics and report models that the tests of the report model, the
// JSON document and the report page share.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "reports/report_model.h"
#include "util/calendar_date.h"

namespace brental::testing {

inline Statistics small_statistics() {
  Statistics statistics;
  statistics.message_total = 5;  // one of them before the cut-off
  statistics.hour_counts[9] = 3;
  statistics.hour_counts[23] = 1;
  statistics.weekday_counts[2] = 3;
  statistics.weekday_counts[0] = 1;
  // A thread of three: bob's message, Alice's answer and Bob's to hers.
  statistics.conversations.start_packet("SAMPLE");
  statistics.conversations.start_conference(0);
  uint32_t number = 0;
  for (const char* name : {"bob", "Alice", "Bob", "Alice"}) {
    ++number;
    const char field[] = {static_cast<char>('0' + number), ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // Messages 2 and 3 answer the one before.
    const char reference[] = {
        number == 2 || number == 3 ? static_cast<char>('0' + number - 1) : ' ',
        ' ',
        ' ',
        ' ',
        ' ',
        ' ',
        ' ',
        ' '};
    statistics.conversations.count(ConversationMessage{
        field, reference, statistics.senders.tally_name(name), 0, 2449476, number == 1 ? 3u : 1u});
  }
  statistics.subjects.tally_name("Hello \"world\"");
  statistics.receivers.tally_name("Esc\x1b[31m\\");
  statistics.conferences.add(3, "Sysop \"Q\"", 1, 0);
  statistics.conferences.add(0, "Main", 4, 4);
  return statistics;
}

inline std::vector<PacketSummary> small_packets() {
  return {{"MYBBS.QWK", "M\x81ller's <BBS>", "12-22-26", "16:04:05", "PAT READER"}};
}

// A store with two damaged records, a day in each of 45 years and 103 days
// outside the calendar, three more than are listed.
inline ReportModel model_of_a_store_left_out_in_part() {
  std::vector<DayTotal> days = {{day_number_from(2026, 1, 5), 0}, {INT32_MAX, 9}};
  for (int16_t year = 1960; year < 2005; ++year) days.push_back({day_number_from(year, 2, 1), 2});
  for (int32_t i = 0; i < 103; ++i) days.push_back({day_number_from(9000, 1, 1) + i, 1});
  return report_model(Statistics(), {}, CalendarDate(), true, days);
}

}  // namespace brental::testing
