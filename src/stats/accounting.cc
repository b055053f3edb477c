#include "stats/accounting.h"

#include <new>

#include "dates/calendar_rules.h"
#include "util/fatal_error.h"
#include "util/interrupt.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The texts of the limits, shown at the cursor right after the counter.
constexpr const char* kPeopleLimitText = "Error: this program currently supports only <800 people";
constexpr const char* kSubjectLimitText =
    "Error: this program currently supports only <1500 subjects";
constexpr const char* kMemoryText = "Near mem is below 1000 bytes -> packet too big !\n";

// Work buffers kept across the messages of a conference, so that reading a
// message allocates nothing once they have grown.
struct MessageFields {
  std::string date;
  std::string hour;
  std::string name;
};

void check_limits(const Statistics& statistics, bool memory_low) {
  if (statistics.senders.over_capacity()) throw FatalError(kPeopleLimitText);
  if (statistics.receivers.over_capacity()) throw FatalError(kPeopleLimitText);
  if (statistics.subjects.over_capacity()) throw FatalError(kSubjectLimitText);
  if (memory_low) throw FatalError(kMemoryText);
}

}  // namespace

void tally_names(Statistics& statistics, const MessageHeader& header, bool blank_quotes,
                 std::string& work) {
  const auto person = [&](const char* field) -> const std::string& {
    copy_field(work, field, MessageHeader::kNameWidth);
    return normalize_name(work, blank_quotes);
  };
  const auto subject = [&](const char* field) -> const std::string& {
    copy_field(work, field, MessageHeader::kNameWidth);
    strip_reply_prefix(work);
    return normalize_name(work, blank_quotes);
  };
  statistics.senders.tally_field(header.field(MessageHeader::kFrom), person);
  statistics.subjects.tally_field(header.field(MessageHeader::kSubject), subject);
  statistics.receivers.tally_field(header.field(MessageHeader::kTo), person);
}

int weekday_of(int16_t yy, int16_t month, int16_t day, const LocalTime& today) {
  int year = yy <= 80 ? 2000 + yy : 1900 + yy;
  int m = month, d = day;
  const bool valid =
      year >= 1980 && year <= 2099 && m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(year, m);
  if (!valid) {
    year = today.year;
    m = today.month;
    d = today.day;
  }
  return CalendarDate(YearMonthDay{static_cast<int16_t>(year), static_cast<int16_t>(m),
                                   static_cast<int16_t>(d)})
      .weekday();
}

void count_conference(const Conference& conference, HeaderSource& headers,
                      const CountingRules& rules, Statistics& statistics, MessageSink& sink,
                      ProgressLine& progress) {
  progress.start(conference);
  sink.start_conference(conference);

  MessageFields fields;
  MessageHeader header_buffer;
  while (headers.next(header_buffer)) {
    check_interrupt();
    ++statistics.message_total;

    copy_field(fields.date, header_buffer.field(MessageHeader::kDate), MessageHeader::kDateWidth);
    // Month, day and a two-digit year.
    const DateFields date_fields = read_date_fields(fields.date, "-");
    const int16_t month = date_fields.first, day = date_fields.second, yy = date_fields.third;
    const CalendarDate date(YearMonthDay{full_year(yy), month, day});
    if (date < rules.cutoff_date) continue;

    sink.count_message(header_buffer, date.day_number());

    copy_field(fields.hour, header_buffer.field(MessageHeader::kTime), 2);
    const int32_t hour = parse_leading_int(fields.hour);
    if (hour >= 0 && hour <= 23) ++statistics.hour_counts[static_cast<size_t>(hour)];

    progress.count(statistics.message_total);

    // The weekday takes the two-digit year with a century of its own.
    ++statistics.weekday_counts[static_cast<size_t>(weekday_of(yy, month, day, rules.today))];

    bool memory_low = false;
    try {
      tally_names(statistics, header_buffer, rules.blank_quotes, fields.name);
    } catch (const std::bad_alloc&) {
      memory_low = true;
    }
    check_limits(statistics, memory_low);
  }
  progress.finish(headers.damaged_records());
}

}  // namespace brental
