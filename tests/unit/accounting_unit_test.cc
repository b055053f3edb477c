// The accounting in-process: a packet held in memory, walked and counted as
// the program does it, without a process, a file or a terminal; and the
// weekday of a header date: the two-digit year's century, the calendar range
// it accepts, and today's weekday for every date it rejects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "packet/packet_files.h"
#include "stats/accounting.h"
#include "support/mem_env.h"
#include "support/sandbox.h"
#include "tools/civil_calendar.h"
#include "tools/packet_builder.h"
#include "tools/packet_generator.h"

namespace brental {
namespace {

LocalTime day(int year, int month, int day_of_month) {
  LocalTime time;
  time.year = year;
  time.month = month;
  time.day = day_of_month;
  time.hour = 12;
  return time;
}

// What the outputs beside the statistics were told, in order.
class RecordingSink : public MessageSink {
 public:
  void start_conference(const Conference& conference) override {
    events.push_back("conference " + std::to_string(conference.number) + " " + conference.name);
  }
  void count_message(const MessageHeader& header, int32_t day_number) override {
    events.push_back("message " + std::string(header.field(MessageHeader::kNumber), 7) + " day " +
                     std::to_string(day_number));
  }
  std::vector<std::string> events;
};

class RecordingProgress : public ProgressLine {
 public:
  void start(const Conference& conference) override {
    events.push_back("start #" + std::to_string(conference.number));
  }
  void count(int32_t headers_read) override { events.push_back(std::to_string(headers_read)); }
  void show() override {}
  void finish(int damaged) override { events.push_back("done, " + std::to_string(damaged)); }
  std::vector<std::string> events;
};

TEST(CountConference, APacketInMemory) {
  using testing::message;
  tools::PacketPlan plan;
  tools::ConferencePlan main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  main_board.messages = {
      message("05-03-94", "10:15", "Alice", "Bob", "Hello"),         // the cut-off day
      message("05-02-94", "11:00", "Old Timer", "Bob", "Too old"),   // before it
      message("12-21-26", "23:59", "ALICE", "All", "Re: hello"),     // 2026, a Monday
      message("02-30-95", "07:30", "Carl, Jr.", "Bob", "RE:Hello"),  // 2 March 1995
  };
  main_board.messages[0].number = "1";
  main_board.messages[2].number = "3";
  main_board.messages[3].number = "4";
  tools::ConferencePlan no_index;
  no_index.number = 3;
  no_index.name = "Unindexed";
  no_index.messages = {message("05-04-94", "12:00", "X", "Y", "Z")};
  no_index.write_index = false;
  tools::ConferencePlan damaged;
  damaged.number = 7;
  damaged.name = "Damaged";
  damaged.messages = {message("01-01-00", "00:05", "Dora", "Bob", "New")};
  damaged.messages[0].number = "9";
  plan.conferences = {main_board, no_index, damaged};
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(plan, &files, &error)) << error;
  // One more record in 007.NDX: block 1000 lies beyond MESSAGES.DAT.
  files["007.NDX"] += tools::index_record(1000, 7);

  testing::MemEnv env;
  for (const auto& [name, bytes] : files) env.add_file("TEMPDIR.QWK/" + name, bytes);
  ScratchFiles scratch;
  scratch.scan(env, "TEMPDIR.QWK");
  PacketFiles packet(env, scratch, ScratchCleanup::remove);
  EXPECT_EQ(packet.header_block().bbs_name, "Brental Sample BBS");
  EXPECT_EQ(packet.header_block().entry_count, 3);

  CountingRules rules;
  rules.cutoff_date = CalendarDate(YearMonthDay{1994, 5, 3});
  rules.today = env.today;
  Statistics statistics;
  RecordingSink sink;
  RecordingProgress progress;
  ConferenceWalk& walk = packet.conference_walk();
  while (walk.next()) {
    count_conference(walk.conference(), walk.headers(), rules, statistics, sink, progress);
  }

  // The conference without an index file is passed over; the filtered
  // message counts in the total only, the damaged record not at all.
  EXPECT_EQ(sink.events, (std::vector<std::string>{
                             "conference 0 Main Board",
                             "message 1       day 2449476",  // 3 May 1994
                             "message 3       day 2461396",  // 21 December 2026
                             "message 4       day 2449779",  // 2 March 1995
                             "conference 7 Damaged",
                             "message 9       day 2451545",  // 1 January 2000
                         }));
  EXPECT_EQ(progress.events, (std::vector<std::string>{"start #0", "1", "3", "4", "done, 0",
                                                       "start #7", "5", "done, 1"}));
  EXPECT_EQ(statistics.message_total, 5);
  std::array<int32_t, 24> hours{};
  hours[10] = hours[23] = hours[7] = hours[0] = 1;
  EXPECT_EQ(statistics.hour_counts, hours);
  // Tuesday 3 May 1994, Monday 21 December 2026, today's Tuesday for the
  // 30 February, Saturday 1 January 2000.
  EXPECT_EQ(statistics.weekday_counts, (std::array<int32_t, 7>{0, 1, 2, 0, 0, 0, 1}));
  auto names = [](const NameTable& table) {
    std::string text;
    for (const NameTally& entry : table.entries()) {
      text += entry.name + "=" + std::to_string(entry.count) + " ";
    }
    return text;
  };
  EXPECT_EQ(names(statistics.senders), "Alice=2 Carl  Jr.=1 Dora=1 ");
  EXPECT_EQ(names(statistics.subjects), "Hello=3 New=1 ");
  EXPECT_EQ(names(statistics.receivers), "Bob=3 All=1 ");
}

// A header source that hides the numbers of the fields, as one that has
// none at hand does.
class WithoutNumbers : public HeaderSource {
 public:
  explicit WithoutNumbers(HeaderSource& source) : source_(source) {}
  bool next(MessageHeader& header) override { return source_.next(header); }
  int damaged_records() const override { return source_.damaged_records(); }
  uint64_t block() const override { return source_.block(); }

 private:
  HeaderSource& source_;
};

// Dates and names read under the numbers the packet model gives them count
// as when they are read by their bytes: a generated packet of 4,000
// messages over sixty years, dates before 1980 (counted on today's
// weekday) and the cut-off among them.
TEST(CountConference, NumberedFieldsCountAsTheirBytes) {
  tools::GeneratorOptions options;
  options.messages = 4000;
  options.first_year = 1970;
  options.last_year = 2030;
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(tools::generate_packet(options), &files, &error))
      << error;
  testing::MemEnv env;
  for (const auto& [name, bytes] : files) env.add_file("TEMPDIR.QWK/" + name, bytes);
  ScratchFiles scratch;
  scratch.scan(env, "TEMPDIR.QWK");
  struct Counted {
    Statistics statistics;
    RecordingSink sink;
  };
  const auto count = [&](bool numbered) {
    auto counted = std::make_unique<Counted>();
    PacketFiles packet(env, scratch, ScratchCleanup::remove);
    CountingRules rules;
    rules.cutoff_date = CalendarDate(YearMonthDay{1985, 6, 1});
    rules.today = env.today;
    RecordingProgress progress;
    ConferenceWalk& walk = packet.conference_walk();
    while (walk.next()) {
      WithoutNumbers bytes_only(walk.headers());
      HeaderSource& headers = numbered ? walk.headers() : bytes_only;
      count_conference(walk.conference(), headers, rules, counted->statistics, counted->sink,
                       progress);
    }
    return counted;
  };
  const std::unique_ptr<Counted> by_number = count(true), by_bytes = count(false);
  const Statistics &a = by_number->statistics, &b = by_bytes->statistics;
  EXPECT_EQ(a.message_total, b.message_total);
  EXPECT_EQ(a.hour_counts, b.hour_counts);
  EXPECT_EQ(a.weekday_counts, b.weekday_counts);
  EXPECT_EQ(by_number->sink.events, by_bytes->sink.events);
  const auto entries = [](const NameTable& table) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const NameTally& entry : table.entries()) out.emplace_back(entry.name, entry.count);
    return out;
  };
  EXPECT_EQ(entries(a.senders), entries(b.senders));
  EXPECT_EQ(entries(a.subjects), entries(b.subjects));
  EXPECT_EQ(entries(a.receivers), entries(b.receivers));
  // The cut-off left some messages out of the sink, not all.
  const auto messages =
      std::count_if(by_number->sink.events.begin(), by_number->sink.events.end(),
                    [](const std::string& event) { return event.rfind("message ", 0) == 0; });
  EXPECT_GT(messages, 0);
  EXPECT_LT(messages, a.message_total);
}

TEST(WeekdayOf, ValidDatesGiveTheirOwnWeekday) {
  struct Case {
    int16_t yy, month, day;
    int year;  // the year the two digits stand for
  } cases[] = {
      {99, 12, 31, 1999},                     // a Friday
      {0, 1, 1, 2000},                        // 80 and below are the years 2000 and later
      {5, 1, 15, 2005},    {80, 1, 1, 2080},  // 80 is still 2080
      {79, 6, 30, 2079},   {81, 1, 1, 1981},  // 81 and above are the 1900s
      {96, 2, 29, 1996},                      // a leap day
      {0, 2, 29, 2000},                       // 2000 is a leap year
      {80, 12, 31, 2080},  {-1, 3, 1, 1999},  // 2000 + (-1)
      {-20, 1, 1, 1980},                      // the first year of the range
      {100, 7, 4, 2000},                      // 1900 + 100
      {199, 12, 31, 2099},                    // the last day of the range
  };
  const LocalTime today = day(2024, 3, 15);
  for (const Case& c : cases) {
    EXPECT_EQ(weekday_of(c.yy, c.month, c.day, today),
              tools::weekday_of_civil(c.year, c.month, c.day))
        << c.month << "-" << c.day << "-" << c.yy;
  }
  EXPECT_EQ(weekday_of(99, 12, 31, today), 5);
}

TEST(WeekdayOf, RejectedDatesGiveTodaysWeekday) {
  struct Case {
    int16_t yy, month, day;
  } cases[] = {
      {95, 2, 30},                               // no 30 February
      {99, 2, 29},                               // 1999 is no leap year
      {0, 13, 1},                                // month 13
      {0, 0, 10},                                // month 0
      {94, 6, 0},                                // day 0
      {94, 4, 31},                               // April has 30 days
      {94, 1, 32},  {94, 1, -1}, {-21, 12, 31},  // 1979, before the range
      {200, 1, 1},                               // 2100, after it
      {1995, 1, 1},                              // a four-digit year from the header is 3895 here
  };
  // Two different todays, so that no fixed weekday passes for today's.
  const LocalTime todays[] = {day(2024, 3, 15), day(2024, 3, 17), day(1999, 12, 31)};
  for (const Case& c : cases) {
    for (const LocalTime& today : todays) {
      EXPECT_EQ(weekday_of(c.yy, c.month, c.day, today),
                tools::weekday_of_civil(today.year, today.month, today.day))
          << c.month << "-" << c.day << "-" << c.yy << " on " << today.year << "-" << today.month
          << "-" << today.day;
    }
  }
}

TEST(WeekdayOf, EveryDayOfTheRangeMatchesTheCalendar) {
  const LocalTime today = day(2024, 3, 17);  // a Sunday; no valid day borrows it by mistake
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year = 1980; year <= 2079; ++year) {
    const int16_t yy = static_cast<int16_t>(year >= 2000 ? year - 2000 : year - 1900);
    if (year >= 1980 && year <= 1999 && yy <= 80) continue;  // 1980 has no two-digit form
    for (int month = 1; month <= 12; ++month) {
      const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
      const int length = kLengths[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int d = 1; d <= length + 1; ++d) {
        const int expected = d <= length ? tools::weekday_of_civil(year, month, d) : 0;
        ASSERT_EQ(weekday_of(yy, static_cast<int16_t>(month), static_cast<int16_t>(d), today),
                  expected)
            << month << "-" << d << "-" << yy;
      }
    }
  }
}

}  // namespace
}  // namespace brental
