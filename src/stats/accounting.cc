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

// The text of the first limit passed, or nullptr.
const char* limit_passed(const Statistics& statistics, bool memory_low) {
  if (statistics.senders.over_capacity()) return kPeopleLimitText;
  if (statistics.receivers.over_capacity()) return kPeopleLimitText;
  if (statistics.subjects.over_capacity()) return kSubjectLimitText;
  if (memory_low) return kMemoryText;
  return nullptr;
}

// The digits of a two-digit field, or -1.
int two_digits(const char* field) {
  const bool digits = field[0] >= '0' && field[0] <= '9' && field[1] >= '0' && field[1] <= '9';
  return digits ? (field[0] - '0') * 10 + (field[1] - '0') : -1;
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
  // Messages come in runs of the same day: the weekday of the last date
  // read is kept.
  int16_t last_date[3] = {0, 0, 0};
  int last_weekday = -1;
  while (headers.next(header_buffer)) {
    if (pending_interrupt() != 0) {
      progress.show();
      check_interrupt();
    }
    ++statistics.message_total;

    // Month, day and a two-digit year; "MM-DD-YY" is read at once, anything
    // else field by field.
    const char* date_field = header_buffer.field(MessageHeader::kDate);
    const int mm = two_digits(date_field), dd = two_digits(date_field + 3),
              year_digits = two_digits(date_field + 6);
    DateFields date_fields;
    if (mm >= 0 && dd >= 0 && year_digits >= 0 && date_field[2] == '-' && date_field[5] == '-') {
      date_fields = DateFields{static_cast<int16_t>(mm), static_cast<int16_t>(dd),
                               static_cast<int16_t>(year_digits)};
    } else {
      copy_field(fields.date, date_field, MessageHeader::kDateWidth);
      date_fields = read_date_fields(fields.date, "-");
    }
    const int16_t month = date_fields.first, day = date_fields.second, yy = date_fields.third;
    const CalendarDate date(YearMonthDay{full_year(yy), month, day});
    if (date < rules.cutoff_date) continue;

    sink.count_message(header_buffer, date.day_number());

    // The hour is the first two characters of the time.
    int32_t hour = two_digits(header_buffer.field(MessageHeader::kTime));
    if (hour < 0) {
      copy_field(fields.hour, header_buffer.field(MessageHeader::kTime), 2);
      hour = parse_leading_int(fields.hour);
    }
    if (hour >= 0 && hour <= 23) ++statistics.hour_counts[static_cast<size_t>(hour)];

    progress.count(statistics.message_total);

    // The weekday takes the two-digit year with a century of its own.
    if (last_weekday < 0 || last_date[0] != yy || last_date[1] != month || last_date[2] != day) {
      last_weekday = weekday_of(yy, month, day, rules.today);
      last_date[0] = yy;
      last_date[1] = month;
      last_date[2] = day;
    }
    ++statistics.weekday_counts[static_cast<size_t>(last_weekday)];

    bool memory_low = false;
    try {
      tally_names(statistics, header_buffer, rules.blank_quotes, fields.name);
    } catch (const std::bad_alloc&) {
      memory_low = true;
    }
    if (const char* limit = limit_passed(statistics, memory_low)) {
      progress.show();  // the text stands right after the counter
      throw FatalError(limit);
    }
  }
  progress.finish(headers.damaged_records());
}

}  // namespace brental
