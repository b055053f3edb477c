#include "stats/accounting.h"

#include <new>

#include "dates/calendar_date.h"
#include "driver/program.h"
#include "util/fatal_error.h"
#include "util/interrupt.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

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
  copy_field(work, header.field(MessageHeader::kFrom), MessageHeader::kNameWidth);
  statistics.senders.tally_name(normalize_name(work, blank_quotes));
  copy_field(work, header.field(MessageHeader::kSubject), MessageHeader::kNameWidth);
  strip_reply_prefix(work);
  statistics.subjects.tally_name(normalize_name(work, blank_quotes));
  copy_field(work, header.field(MessageHeader::kTo), MessageHeader::kNameWidth);
  statistics.receivers.tally_name(normalize_name(work, blank_quotes));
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

int count_conference(Program& program) {
  Statistics& statistics = program.statistics;
  PacketReader& reader = program.reader;
  Console& console = program.console;
  const DateStore& store = program.date_store;
  const int number = reader.conference_number();

  const bool count_days =
      program.settings.count_it_mode && store.count_from != -2 &&
      (store.count_from == -1 || (store.count_from <= number && number <= store.count_to));

  static constexpr const char* kProgressFormat = "Processing conference #~%d~ [~%s~]...";
  const std::string& name = reader.conference_name();
  program.printer.screen_printf_marked(kCurrentAttribute, 2, kProgressFormat, number, name.c_str());
  // The column right after the three dots, counted the old way: the
  // formatted length with its four '~' marks, less three.
  const int progress_column = std::snprintf(nullptr, 0, kProgressFormat, number, name.c_str()) - 3;
  statistics.area_name = name;

  MessageFields fields;
  bool have_today = false;
  LocalTime today;
  while (!reader.index_at_end()) {
    check_interrupt();
    MessageHeader& header = program.header_buffer;
    if (!reader.read_message_header(header)) continue;
    ++statistics.message_total;

    std::string_view parts[3];
    copy_field(fields.date, header.field(MessageHeader::kDate), MessageHeader::kDateWidth);
    const int found = split_fields(fields.date, "-", parts, 3);
    const auto field_value = [&](int i) {
      return static_cast<int16_t>(i < found ? parse_leading_int(parts[i]) : 0);
    };
    const int16_t month = field_value(0), day = field_value(1), yy = field_value(2);
    const int16_t year = static_cast<int16_t>(yy < 1000 ? yy + 1900 : yy);
    const CalendarDate date(YearMonthDay{year, month, day});
    if (date < program.settings.cutoff_date) continue;

    if (count_days) add_day_count(program.date_store, date.day_number(), 1);

    copy_field(fields.hour, header.field(MessageHeader::kTime), 2);
    const int32_t hour = parse_leading_int(fields.hour);
    if (hour >= 0 && hour <= 23) ++statistics.hour_counts[static_cast<size_t>(hour)];

    if (program.list_writer.has_list_file()) program.list_writer.write_list_line(program, header);

    console.move_to_column(progress_column);
    console.clear_to_end_of_line();
    program.printer.screen_printf("#%d", statistics.message_total);
    console.clear_to_end_of_line();

    if (!have_today) {
      today = program.env.now();
      have_today = true;
    }
    ++statistics.weekday_counts[static_cast<size_t>(weekday_of(yy, month, day, today))];

    bool memory_low = false;
    try {
      tally_names(statistics, header, program.config.blank_quotes, fields.name);
    } catch (const std::bad_alloc&) {
      memory_low = true;
    }
    check_limits(statistics, memory_low);
  }

  console.move_to_column(progress_column);
  console.write("Done   ");
  // A counter wider than the word and its blanks must not leave digits.
  console.clear_to_end_of_line();
  if (reader.skipped_records() > 0) {
    program.printer.screen_printf("(%d damaged index record%s skipped)", reader.skipped_records(),
                                  reader.skipped_records() == 1 ? "" : "s");
  }
  console.write("\r\n");
  return 0;
}

}  // namespace brental
