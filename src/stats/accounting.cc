#include "stats/accounting.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "util/calendar_rules.h"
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
  FullValues full;  // --full-names
  std::string inner;
};

// The second line of a limit's text: the way past it.
constexpr const char* kNoLimitsHint =
    "\r\nRun 'brental --no-limits PACKET' to let the name tables grow as needed.";

// The text of the first limit passed: a name table's (they have none with
// no_limits), else the memory's. Requires: some limit was passed.
std::string limit_passed(const Statistics& statistics, bool no_limits) {
  if (!no_limits) {
    if (statistics.senders.over_capacity() || statistics.receivers.over_capacity()) {
      return std::string(kPeopleLimitText) + kNoLimitsHint;
    }
    if (statistics.subjects.over_capacity()) return std::string(kSubjectLimitText) + kNoLimitsHint;
  }
  return kMemoryText;
}

// The number of a two-digit field; none when it holds anything else.
std::optional<int> two_digits(const char* field) {
  const bool digits = field[0] >= '0' && field[0] <= '9' && field[1] >= '0' && field[1] <= '9';
  if (!digits) return std::nullopt;
  return (field[0] - '0') * 10 + (field[1] - '0');
}

// What the accounting needs of a header's date field: its day number and
// the weekday it counts on.
struct HeaderDate {
  int32_t day_number = 0;
  int weekday = 0;
};

HeaderDate read_header_date(const char* date_field, const LocalTime& today, std::string& work) {
  // Month, day and a two-digit year; "MM-DD-YY" is read at once, anything
  // else field by field.
  const std::optional<int> mm = two_digits(date_field), dd = two_digits(date_field + 3),
                           year_digits = two_digits(date_field + 6);
  DateFields fields;
  if (mm && dd && year_digits && date_field[2] == '-' && date_field[5] == '-') {
    fields = DateFields{static_cast<int16_t>(*mm), static_cast<int16_t>(*dd),
                        static_cast<int16_t>(*year_digits)};
  } else {
    copy_field(work, date_field, MessageHeader::kDateWidth);
    fields = read_date_fields(work, "-");
  }
  const int16_t month = fields.first, day = fields.second, yy = fields.third;
  // The weekday takes the two-digit year with a century of its own.
  return HeaderDate{day_number_from(full_year(yy), month, day), weekday_of(yy, month, day, today)};
}

}  // namespace

// A packet holds few distinct dates: the reading of each date field is
// kept, under the number the header source gave the field, or else by its
// 8 bytes in a small table with one place per hash.
class DateCache {
 public:
  // Whether the reading of this numbered field is kept: then read() needs
  // no bytes of the field.
  bool knows(const FieldNumber& number) const {
    return number.numbering != 0 && number.numbering == numbering_ &&
           number.value < by_number_.size() && by_number_[number.value].used;
  }

  HeaderDate read(const char* date_field, const FieldNumber& number, const LocalTime& today,
                  std::string& work) {
    if (number.numbering != 0) return read_numbered(date_field, number, today, work);
    uint64_t key;
    std::memcpy(&key, date_field, sizeof key);
    Entry& entry = entries_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (!entry.used || entry.key != key) {
      entry = Entry{key, read_header_date(date_field, today, work), true};
    }
    return entry.date;
  }

 private:
  HeaderDate read_numbered(const char* date_field, const FieldNumber& number,
                           const LocalTime& today, std::string& work) {
    if (number.numbering != numbering_) {
      by_number_.clear();
      numbering_ = number.numbering;
    }
    if (number.value >= by_number_.size()) {
      by_number_.resize(std::max<size_t>(size_t{number.value} + 1, by_number_.size() * 2));
    }
    Known& known = by_number_[number.value];
    if (!known.used) known = Known{read_header_date(date_field, today, work), true};
    return known.date;
  }

  static constexpr int kBits = 11;
  struct Entry {
    uint64_t key = 0;
    HeaderDate date;
    bool used = false;
  };
  std::array<Entry, size_t{1} << kBits> entries_{};
  struct Known {
    HeaderDate date;
    bool used = false;
  };
  // Of the dates numbered in numbering_: each number's reading.
  uint64_t numbering_ = 0;
  std::vector<Known> by_number_;
};

namespace {

// Counts the messages of one conference, one at a time, with the work
// buffers kept from one to the next.
class MessageCounter {
 public:
  MessageCounter(const CountingRules& rules, Statistics& statistics, MessageSink& sink,
                 ProgressLine& progress, FullNameReader* full_names, DateCache& dates)
      : rules_(rules),
        statistics_(statistics),
        sink_(sink),
        progress_(progress),
        full_names_(full_names),
        dates_(&dates) {}

  // Adds a header read (the message total); one that passes the cut-off
  // goes to the sink, the hours, the weekdays and the name tables, and
  // true is returned. headers is the source it came from, for its block
  // and its field numbers. Throws FatalError at a name table's limit.
  // With partial headers (HeaderSource::set_partial_headers), the name
  // and date fields are filled only where a field's number is new to its
  // table or to the date cache, so that its bytes are read.
  bool count_message(MessageHeader& header, HeaderSource& headers, bool partial) {
    ++statistics_.message_total;

    const FieldNumber date_number = headers.date_number();
    const NameFieldNumbers numbers = headers.field_numbers();
    if (partial &&
        !(dates_->knows(date_number) && statistics_.senders.knows(numbers.from) &&
          statistics_.subjects.knows(numbers.subject) && statistics_.receivers.knows(numbers.to))) {
      headers.complete(header);
    }
    const HeaderDate date =
        dates_->read(header.field(MessageHeader::kDate), date_number, rules_.today, fields_.date);
    if (date.day_number < rules_.cutoff_date.day_number()) {
      if (full_names_ != nullptr) full_names_->pass_over(headers.block());
      return false;
    }

    if (full_names_ != nullptr) {
      full_names_->read(header, headers.block(), fields_.full);
      sink_.count_full_message(header, date.day_number, fields_.full);
    } else {
      sink_.count_message(header, date.day_number);
    }

    // The hour is the first two characters of the time.
    int32_t hour = 0;
    if (const std::optional<int> digits = two_digits(header.field(MessageHeader::kTime))) {
      hour = *digits;
    } else {
      copy_field(fields_.hour, header.field(MessageHeader::kTime), 2);
      hour = parse_leading_int(fields_.hour);
    }
    if (hour >= 0 && hour <= 23) ++statistics_.hour_counts[static_cast<size_t>(hour)];

    progress_.count(statistics_.message_total);

    ++statistics_.weekday_counts[static_cast<size_t>(date.weekday)];

    bool memory_low = false;
    try {
      const TalliedNames names =
          full_names_ != nullptr
              ? tally_full_names(statistics_, fields_.full, rules_.blank_quotes, fields_.name,
                                 fields_.inner)
              : tally_names(statistics_, header, rules_.blank_quotes, fields_.name, numbers);
      statistics_.conversations.count(ConversationMessage{
          header.bytes + MessageHeader::kNumber, header.bytes + MessageHeader::kReference,
          names.sender, names.subject, date.day_number, block_count_of(header.bytes)});
    } catch (const std::bad_alloc&) {
      memory_low = true;
    }
    // Three flag reads per message; the text is built only when one is set.
    if (memory_low || (!rules_.no_limits && (statistics_.senders.over_capacity() ||
                                             statistics_.receivers.over_capacity() ||
                                             statistics_.subjects.over_capacity()))) {
      progress_.show();  // the text stands right after the counter
      throw FatalError(limit_passed(statistics_, rules_.no_limits));
    }
    return true;
  }

 private:
  const CountingRules& rules_;
  Statistics& statistics_;
  MessageSink& sink_;
  ProgressLine& progress_;
  FullNameReader* full_names_;
  MessageFields fields_;
  DateCache* dates_;
};

}  // namespace

TalliedNames tally_names(Statistics& statistics, const MessageHeader& header, bool blank_quotes,
                         std::string& work, const NameFieldNumbers& numbers) {
  const auto person = [&](const char* field) -> const std::string& {
    copy_field(work, field, MessageHeader::kNameWidth);
    return normalize_name(work, blank_quotes);
  };
  const auto subject = [&](const char* field) -> const std::string& {
    copy_field(work, field, MessageHeader::kNameWidth);
    strip_reply_prefix(work);
    return normalize_name(work, blank_quotes);
  };
  TalliedNames names;
  names.sender =
      statistics.senders.tally_field(header.field(MessageHeader::kFrom), numbers.from, person);
  names.subject = statistics.subjects.tally_field(header.field(MessageHeader::kSubject),
                                                  numbers.subject, subject);
  statistics.receivers.tally_field(header.field(MessageHeader::kTo), numbers.to, person);
  return names;
}

TalliedNames tally_full_names(Statistics& statistics, const FullValues& values, bool blank_quotes,
                              std::string& work, std::string& inner) {
  const auto tally = [&](NameTable& table, const RawValue& value, bool subject) {
    work = value.bytes;
    if (subject) strip_reply_prefix(work);
    normalize_name(work, blank_quotes);
    inner.clear();
    append_inner_form(inner, work, value.utf8);
    return table.tally_name(inner);
  };
  TalliedNames names;
  names.sender = tally(statistics.senders, values.from, false);
  names.subject = tally(statistics.subjects, values.subject, true);
  tally(statistics.receivers, values.to, false);
  return names;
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

CountingMemo::CountingMemo() : dates_(std::make_unique<DateCache>()) {}
CountingMemo::~CountingMemo() = default;

DateCache& CountingMemo::dates(const LocalTime& today) {
  // A reading of a date the calendar rejects takes today's weekday.
  if (today.year != today_.year || today.month != today_.month || today.day != today_.day) {
    dates_ = std::make_unique<DateCache>();
    today_ = today;
  }
  return *dates_;
}

void count_conference(const Conference& conference, HeaderSource& headers,
                      const CountingRules& rules, Statistics& statistics, MessageSink& sink,
                      ProgressLine& progress, FullNameReader* full_names, CountingMemo* memo) {
  progress.start(conference);
  sink.start_conference(conference);
  statistics.conversations.start_conference(conference.number);

  CountingMemo own_memo;
  DateCache& dates = (memo != nullptr ? *memo : own_memo).dates(rules.today);
  MessageCounter counter{rules, statistics, sink, progress, full_names, dates};
  // The sinks and the full names read whole headers.
  const bool partial = !sink.reads_headers() && full_names == nullptr;
  headers.set_partial_headers(partial);
  MessageHeader header_buffer;
  int32_t read = 0, counted = 0;
  while (headers.next(header_buffer)) {
    if (pending_interrupt() != 0) {
      progress.show();
      check_interrupt();
    }
    ++read;
    if (counter.count_message(header_buffer, headers, partial)) ++counted;
  }
  statistics.conferences.add(conference.number, conference.name, read, counted);
  progress.finish(headers.damaged_records());
}

}  // namespace brental
