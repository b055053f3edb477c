#include "reports/report_model.h"

#include <algorithm>
#include <cstdio>

namespace brental {
ReportModel report_model(const Statistics& statistics, std::vector<PacketSummary> packets,
                         const CalendarDate& cutoff, bool count_it_mode,
                         const std::vector<DayTotal>& days) {
  ReportModel model;
  model.packets = std::move(packets);
  model.messages_read = statistics.message_total;
  // Every counted message adds to exactly one weekday.
  for (int32_t count : statistics.weekday_counts) model.messages_counted += count;
  model.has_cutoff = cutoff.day_number() != 0;
  model.cutoff = cutoff;
  model.hours = statistics.hour_counts;
  for (size_t hour = 0; hour < 24; ++hour) model.six_hour_blocks[hour / 6] += model.hours[hour];
  model.weekdays = statistics.weekday_counts;
  model.full_names = statistics.full_names;
  model.senders = ranked(statistics.senders);
  model.subjects = ranked(statistics.subjects);
  model.receivers = ranked(statistics.receivers);
  model.conferences = statistics.conferences.entries();
  std::sort(model.conferences.begin(), model.conferences.end(), ranks_before);
  model.conversations = statistics.conversations.figures(statistics.senders, statistics.subjects);
  model.count_it_mode = count_it_mode;
  // The page goes by the calendar; the daily list keeps the store's own
  // order.
  model.store = store_days(days);
  return model;
}

std::string iso_date(int32_t day_number) {
  const CheckedDate date = checked_date(day_number);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace brental
