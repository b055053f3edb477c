// The per-message accounting: every header of a conference read, filtered
// by the /S cut-off, and added to the statistics and the message sinks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "packet/conference_walk.h"
#include "packet/full_name_reader.h"
#include "packet/header_source.h"
#include "stats/message_sink.h"
#include "stats/progress_line.h"
#include "stats/statistics.h"
#include "util/calendar_date.h"
#include "util/env.h"

namespace brental {

struct CountingRules {
  CalendarDate cutoff_date;   // a message dated before it is not counted
  bool blank_quotes = false;  // double quotes in names become blanks
  LocalTime today;            // the weekday of a date the calendar rejects
  bool no_limits = false;     // --no-limits: the name tables grow as needed
};

class DateCache;

// What the counting keeps from one conference to the next, for a caller
// that counts many: the reading of each date field, by its number (a
// packet's conferences share their dates).
class CountingMemo {
 public:
  CountingMemo();
  ~CountingMemo();
  CountingMemo(const CountingMemo&) = delete;
  CountingMemo& operator=(const CountingMemo&) = delete;
  // The readings made for this today (whose weekday a rejected date takes).
  DateCache& dates(const LocalTime& today);

 private:
  std::unique_ptr<DateCache> dates_;
  LocalTime today_;
};

// Counts every message of the conference: each header read adds to the
// message total and the conference's; one that passes the cut-off goes to
// the sink and adds to the hours, weekdays, the three name tables and the
// conversations. With
// full_names (--full-names) the names are the messages' full values, in
// their inner form. Throws FatalError when a name table passes its limit
// (unless rules.no_limits) or memory runs out. memo, where given, keeps
// what one call learns for the next.
void count_conference(const Conference& conference, HeaderSource& headers,
                      const CountingRules& rules, Statistics& statistics, MessageSink& sink,
                      ProgressLine& progress, FullNameReader* full_names = nullptr,
                      CountingMemo* memo = nullptr);

// The entries a message's sender and subject were tallied under.
struct TalliedNames {
  int32_t sender = 0, subject = 0;
};

// Tallies the message's sender, subject and receiver, each cut to 25
// characters and tidied (a subject loses one "Re:" first). work is a buffer
// the caller keeps, so that tallying allocates nothing once it has grown.
// numbers: the fields' numbers from the header source, where it has them.
TalliedNames tally_names(Statistics& statistics, const MessageHeader& header, bool blank_quotes,
                         std::string& work, const NameFieldNumbers& numbers = {});

// The same for a message's full values: tidied as the fields are, whole,
// then in their inner form. work and inner are the caller's buffers.
TalliedNames tally_full_names(Statistics& statistics, const FullValues& values, bool blank_quotes,
                              std::string& work, std::string& inner);

// The weekday (0 = Sunday) of a header date with a two-digit year: 80 and
// below are 2000 and later, the rest 1900s. A date that is no valid day from
// 1980 to 2099 counts on the weekday of today.
int weekday_of(int16_t yy, int16_t month, int16_t day, const LocalTime& today);

}  // namespace brental
