// The program-wide accumulators. They add up over every conference of every
// packet of a run and are never reset; the reports read them afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "stats/conference_table.h"
#include "stats/conversations.h"
#include "stats/name_table.h"

namespace brental {

struct Statistics {
  // Headers read, those the date filter passed over included.
  int32_t message_total = 0;
  // Counted messages by the hour of their time field.
  std::array<int32_t, 24> hour_counts{};
  // Counted messages by weekday, 0 = Sunday.
  std::array<int32_t, 7> weekday_counts{};
  // The largest hour count, computed after the last packet; 0 means that no
  // message was counted.
  int32_t max_hour_count = 0;
  SenderTable senders;
  SubjectTable subjects;
  ReceiverTable receivers;
  ConferenceTable conferences;
  Conversations conversations;
  // The names in the tables are the full values in their inner form,
  // UTF-8 (--full-names); otherwise the 25-character fields, code page 437.
  bool full_names = false;
};

}  // namespace brental
