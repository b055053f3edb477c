// Count-it mode of the built program: the bytes of the per-day count file
// and of the packet register after each run (golden records built here from
// the packets' dates and the packet file's length and time), the question
// for a packet counted already, the /C forms, and reports 7 and A read back
// from the log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/store_records.h"
#include "support/test_text.h"
#include "tools/civil_calendar.h"
#include "tools/zip_writer.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPacket = "MYBBS.QWK";

// The packet file's last change: 22 December 2026, 16:04:06 UTC. In FAT
// form that is the time 16 << 11 | 4 << 5 | 6 / 2 and the date
// (2026 - 1980) << 9 | 12 << 5 | 22.
constexpr std::time_t kPacketTime = 1797955446;
constexpr uint16_t kPacketFatTime = 0x8083;
constexpr uint16_t kPacketFatDate = 0x5D96;

// One PacketStamp record of the test's packet file.
std::string stamp(uint64_t length, uint16_t time = kPacketFatTime, uint16_t date = kPacketFatDate) {
  return qwk_stamp_record(length, time, date);
}

void set_modified(const std::string& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct ConferenceDates {
  int number;
  std::vector<std::string> dates;  // MM-DD-YY, one message each
};

tools::PacketPlan dated_packet(const std::vector<ConferenceDates>& conferences) {
  tools::PacketPlan plan;
  for (const ConferenceDates& dates : conferences) {
    tools::ConferencePlan conference;
    conference.number = dates.number;
    conference.name = "Conference " + std::to_string(dates.number);
    for (const std::string& date : dates.dates) {
      conference.messages.push_back(message(date, "10:15", "Alice", "Bob", "Hello"));
    }
    plan.conferences.push_back(conference);
  }
  return plan;
}

// Messages numbered first to last in one conference, one a day over the
// first ten days of January 2026 (number n on day n % 10 + 1).
tools::ConferencePlan numbered_run(int conference, int first, int last) {
  std::vector<tools::MessagePlan> messages;
  for (int n = first; n <= last; ++n) {
    const std::string day = std::to_string(n % 10 + 1);
    messages.push_back(
        numbered_message(std::to_string(n), "Alice", "Bob", "Hello",
                         "01-" + std::string(day.size() == 1 ? "0" : "") + day + "-26"));
  }
  return conference_of(conference, "Conference " + std::to_string(conference), messages);
}

// The sum of the counts of a per-day count file.
int64_t total_of_days(const std::string& records) {
  int64_t total = 0;
  for (size_t at = 0; at + 6 <= records.size(); at += 6) {
    total += static_cast<int16_t>(static_cast<uint8_t>(records[at]) |
                                  static_cast<uint8_t>(records[at + 1]) << 8);
  }
  return total;
}

// The screen's line for messages counted before.
std::string skipped_line(int count) {
  return std::to_string(count) +
         " messages of this packet were counted before: they were not added to the days "
         "again.\n";
}

class CountItMode : public ::testing::Test {
 protected:
  // Builds the packet with its time of change fixed.
  void make_packet(const tools::PacketPlan& plan, const std::string& name = kPacket,
                   std::time_t when = kPacketTime) {
    sandbox_.make_packet(plan, name);
    set_modified(sandbox_.path(name), when);
  }

  RunResult run(const std::vector<std::string>& arguments, const std::string& keys = "",
                const std::string& zone = "UTC0") {
    return sandbox_.run(arguments, keys, {{"TZ", zone}});
  }

  uint64_t packet_length(const std::string& name = kPacket) const {
    return fs::file_size(sandbox_.path(name));
  }
  std::string store_path(const std::string& extension, const std::string& base = "MYBBS") const {
    return sandbox_.program_dir() + "/" + base + extension;
  }
  std::string br1() const { return sandbox_.read_file(store_path(".BR1")); }
  std::string br2() const { return sandbox_.read_file(store_path(".BR2")); }
  std::string br3() const { return sandbox_.read_file(store_path(".BR3")); }
  // The line after "Opening date data files..." that names the store.
  std::string store_line(const std::string& base = "MYBBS") const {
    return "Date store: " + base + ".BR1, " + base + ".BR2 and " + base + ".BR3 in " +
           sandbox_.program_dir() + "/\n";
  }
  void remove_store() const {
    for (const char* extension : {".BR1", ".BR2", ".BR3"}) fs::remove(store_path(extension));
  }

  // The report that starts with the heading, up to the end of the log.
  std::string report_in_log(const std::string& heading) const {
    const std::string log = sandbox_.read_file("LOG");
    const size_t at = log.find(heading);
    return at == std::string::npos ? "(no report)\n" + log : log.substr(at);
  }

  Sandbox sandbox_;
};

TEST_F(CountItMode, FirstRunThenTheQuestion) {
  // Two messages of one day around one of another day, and one of 1994.
  make_packet(dated_packet({{0, {"12-21-26", "12-20-26", "12-21-26", "03-01-94"}}}));
  const std::string days =
      dated_record(2, 2026, 12, 21) + dated_record(1, 2026, 12, 20) + dated_record(1, 1994, 3, 1);
  const std::string registered = stamp(packet_length());

  const RunResult first = run({kPacket, "/C"});
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find("Count-it mode on\n"
                           "Opening date data files...\n" +
                           store_line() +
                           "Reading date datas...0 dates logged already, 0 QWK-s processed so "
                           "far.\n\n"),
            std::string::npos)
      << first.out;
  EXPECT_EQ(first.out.find("Warning!!!"), std::string::npos) << first.out;
  EXPECT_EQ(br1(), days);
  EXPECT_EQ(br2(), registered);

  const std::string asked =
      "Reading date datas...3 dates logged already, 1 QWK-s processed so far.\n"
      "Warning!!! This packet has probably been counted already!\n"
      "Do you want to count it again? [y/N]\n";
  const struct {
    const char* keys;  // the answer, then the menu's keys
    const char* answer_line;
    std::string days_after;
  } answers[] = {
      {"n", "Allright. I will NOT count any dates...\n", days},
      {"", "Allright. I will NOT count any dates...\n", days},  // end of input
      {"x\x1b", "Allright. I will NOT count any dates...\n", days},
      // Counted again: the days add up; the register keeps one stamp.
      {"y", "Ok. It was your choice...\n",
       dated_record(4, 2026, 12, 21) + dated_record(2, 2026, 12, 20) + dated_record(2, 1994, 3, 1)},
      {"Y", "Ok. It was your choice...\n",
       dated_record(6, 2026, 12, 21) + dated_record(3, 2026, 12, 20) + dated_record(3, 1994, 3, 1)},
  };
  for (const auto& c : answers) {
    SCOPED_TRACE(std::string("answer [") + c.keys + "]");
    const RunResult again = run({kPacket, "/C"}, c.keys);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find(asked + c.answer_line + "\n"), std::string::npos) << again.out;
    EXPECT_EQ(br1(), c.days_after);
    EXPECT_EQ(br2(), registered);
  }
}

TEST_F(CountItMode, StampIsTheLocalTimeOfTheLastChange) {
  const struct {
    const char* zone;
    std::time_t changed;
    uint16_t time, date;
  } cases[] = {
      {"UTC0", kPacketTime, kPacketFatTime, kPacketFatDate},
      // Five hours east of UTC, 20:04:06 UTC is 01:04:06 of the next day.
      {"XXX-5", 1797969846, 1 << 11 | 4 << 5 | 3, 46 << 9 | 12 << 5 | 23},
      // 1 June 1975, 12:00:00: the year counts as 1980.
      {"UTC0", 170856000, 12 << 11, 0 << 9 | 6 << 5 | 1},
  };
  make_packet(dated_packet({{0, {"12-21-26"}}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.changed));
    remove_store();
    set_modified(sandbox_.path(kPacket), c.changed);
    const RunResult result = run({kPacket, "/C"}, "", c.zone);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(br2(), stamp(packet_length(), c.time, c.date));
  }
}

TEST_F(CountItMode, ExclamationMarkCountsNothingAndRegistersNothing) {
  make_packet(dated_packet({{0, {"12-21-26", "12-20-26"}}}));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "empty store" : "store with days");
    const std::string days_before = round == 0 ? "" : dated_record(5, 2026, 12, 1);
    sandbox_.write_file(store_path(".BR1"), days_before);
    sandbox_.write_file(store_path(".BR2"), "");
    const RunResult result = run({kPacket, "/C!"});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("processed so far.\n"
                              "Date mode on, but I will NOT count any dates (again)...\n\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Warning!!!"), std::string::npos) << result.out;
    EXPECT_EQ(br1(), days_before);
    EXPECT_EQ(br2(), "");
  }
}

TEST_F(CountItMode, ConferenceRanges) {
  make_packet(dated_packet({{0, {"01-01-26"}},
                            {3, {"01-03-26"}},
                            {5, {"01-05-26"}},
                            {7, {"01-07-26"}},
                            {8, {"01-08-26"}}}));
  const auto days_of = [](std::vector<int> conferences) {
    std::string records;
    for (int number : conferences) records += dated_record(1, 2026, 1, number == 0 ? 1 : number);
    return records;
  };
  const struct {
    const char* option;
    const char* range_line;  // after the line of counts, "" for none
    std::string days;
  } cases[] = {
      {"/C", "", days_of({0, 3, 5, 7, 8})},
      {"/C3-7", "Will count dates for conference #3-7\n", days_of({3, 5, 7})},
      {"/c3-7", "Will count dates for conference #3-7\n", days_of({3, 5, 7})},
      {"/C7-100", "Will count dates for conference #7-100\n", days_of({7, 8})},
      // One number: from it to 0, which no conference satisfies.
      {"/C5", "Will count dates for conference #5-0\n", ""},
      {"/C5-", "Will count dates for conference #5-0\n", ""},
      {"/C-5", "Will count dates for conference #5-0\n", ""},
      // /COUNT is /C with the text OUNT: conference 0 to 0.
      {"/COUNT", "Will count dates for conference #0-0\n", days_of({0})},
      // Junk reads as far as it goes.
      {"/C3x-7y", "Will count dates for conference #3-7\n", days_of({3, 5, 7})},
      {"/C--3--7--", "Will count dates for conference #3-7\n", days_of({3, 5, 7})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    remove_store();
    const RunResult result = run({kPacket, c.option});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("0 QWK-s processed so far.\n" + std::string(c.range_line) + "\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(br1(), c.days);
    EXPECT_EQ(br2(), stamp(packet_length()));
  }

  // A refused packet reads no range: nothing is counted.
  const RunResult refused = run({kPacket, "/C3-7"}, "n");
  EXPECT_NE(refused.out.find("Allright. I will NOT count any dates...\n\n"), std::string::npos)
      << refused.out;
  EXPECT_EQ(refused.out.find("Will count dates"), std::string::npos) << refused.out;
  EXPECT_EQ(br1(), days_of({3, 5, 7}));
}

TEST_F(CountItMode, SameNameWithAnotherLengthOrTimeIsANewPacket) {
  make_packet(dated_packet({{0, {"12-21-26"}}}));
  const uint64_t first_length = packet_length();
  ASSERT_EQ(run({kPacket, "/C"}).status, 0);

  // One message more: another length.
  make_packet(dated_packet({{0, {"12-21-26", "12-22-26"}}}));
  const uint64_t second_length = packet_length();
  ASSERT_NE(first_length, second_length);
  RunResult result = run({kPacket, "/C"});
  EXPECT_EQ(result.out.find("Warning!!!"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("1 dates logged already, 1 QWK-s processed so far.\n\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(br1(), dated_record(2, 2026, 12, 21) + dated_record(1, 2026, 12, 22));
  EXPECT_EQ(br2(), stamp(first_length) + stamp(second_length));

  // The same file changed two seconds later: another time.
  set_modified(sandbox_.path(kPacket), kPacketTime + 2);
  result = run({kPacket, "/C"});
  EXPECT_EQ(result.out.find("Warning!!!"), std::string::npos) << result.out;
  EXPECT_EQ(br2(),
            stamp(first_length) + stamp(second_length) + stamp(second_length, kPacketFatTime + 1));

  // And unchanged once more: it is recognised.
  result = run({kPacket, "/C"});
  EXPECT_NE(result.out.find("Warning!!! This packet has probably been counted already!\n"),
            std::string::npos)
      << result.out;
}

TEST_F(CountItMode, DailyCountsInTheLogAndTheStoreInAscendingOrder) {
  // Days out of order; 20 December 2026 is a Sunday.
  make_packet(dated_packet(
      {{0, {"12-21-26", "12-19-26", "12-20-26"}}, {1, {"12-20-26", "12-21-26", "12-20-26"}}}));
  ASSERT_EQ(run({kPacket, "/C"}).status, 0);
  // Without the list the file keeps the order of the first messages.
  EXPECT_EQ(br1(), dated_record(2, 2026, 12, 21) + dated_record(1, 2026, 12, 19) +
                       dated_record(3, 2026, 12, 20));

  const RunResult result = run({kPacket, "/C!", "!log"}, "A \x1b");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(report_in_log("Number of letters"),
            "Number of letters written on each day:\n"
            "2026.12.19 :   1 ********************\n"
            "2026.12.20 :   3 ************************************************************\n"
            "2026.12.21 :   2 ****************************************\n"
            "[Total: 3 days logged]      \n");
  EXPECT_NE(result.out.find("[Total: 3 days logged]      Press any key...\n"), std::string::npos)
      << result.out;
  // Written back as the list left the table: ascending.
  EXPECT_EQ(br1(), dated_record(1, 2026, 12, 19) + dated_record(3, 2026, 12, 20) +
                       dated_record(2, 2026, 12, 21));
}

TEST_F(CountItMode, DailyCountsPageBy21) {
  // Keys: A, a key for each prompt, then 7 and a key for the weekday graph
  // when the 7 reaches the menu. With 20 days the list has one prompt (its
  // close), so 7 shows the graph; with 21 a pause comes first and takes
  // the key, the close takes the 7, and the graph is never shown.
  const std::string stars30(30, '*'), stars60(60, '*');
  // The first 20 days of December, the 5th with two messages.
  const std::vector<std::string> twenty_days = {
      "2026.12.01 :   1 " + stars30, "2026.12.02 :   1 " + stars30, "2026.12.03 :   1 " + stars30,
      "2026.12.04 :   1 " + stars30, "2026.12.05 :   2 " + stars60, "2026.12.06 :   1 " + stars30,
      "2026.12.07 :   1 " + stars30, "2026.12.08 :   1 " + stars30, "2026.12.09 :   1 " + stars30,
      "2026.12.10 :   1 " + stars30, "2026.12.11 :   1 " + stars30, "2026.12.12 :   1 " + stars30,
      "2026.12.13 :   1 " + stars30, "2026.12.14 :   1 " + stars30, "2026.12.15 :   1 " + stars30,
      "2026.12.16 :   1 " + stars30, "2026.12.17 :   1 " + stars30, "2026.12.18 :   1 " + stars30,
      "2026.12.19 :   1 " + stars30, "2026.12.20 :   1 " + stars30,
  };
  struct Case {
    int days;
    bool graph_shown;
    std::vector<std::string> lines_after_the_twenty;
  };
  const Case cases[] = {
      {20, true, {"[Total: 20 days logged]      "}},
      {21, false, {"2026.12.21 :   1 " + stars30, "[Total: 21 days logged]      "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days");
    remove_store();
    std::vector<std::string> dates;
    for (int d = 1; d <= c.days; ++d) dates.push_back(printf_string("12-%02d-26", d));
    dates.push_back("12-05-26");
    make_packet(dated_packet({{0, dates}}));
    const RunResult result = run({kPacket, "/C", "!log"}, "A 7 \x1b");
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string log = report_in_log("Number of letters");
    EXPECT_EQ(log.substr(0, log.find("Write Graph (day) :")),
              "Number of letters written on each day:\n" + joined(twenty_days) +
                  joined(c.lines_after_the_twenty));
    EXPECT_EQ(log.find("Write Graph (day) :") != std::string::npos, c.graph_shown) << log;
  }
}

TEST_F(CountItMode, WeekdayGraphInTheLog) {
  // 19 December 2026 is a Saturday; the message of 1994 is not counted.
  make_packet(dated_packet({{0, {"12-19-26", "12-20-26", "12-20-26", "12-21-26", "12-22-26"}},
                            {1, {"12-20-26", "12-24-26", "12-25-26", "12-26-26", "03-01-94"}}}));
  const RunResult result = run({kPacket, "/S2000-01-01", "!log"}, "7 \x1b");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(report_in_log("Write Graph (day)"),
            "Write Graph (day) :\n"
            "\n"
            "Sunday      3, 30% :***********************************************************\n"
            "Monday      1, 10% :*******************\n"
            "Tuesday     1, 10% :*******************\n"
            "Wednesday   0,  0% :\n"
            "Thursday    1, 10% :*******************\n"
            "Friday      1, 10% :*******************\n"
            "Saturday    2, 20% :***************************************\n"
            "\n");
}

// Packet names are cut to 8 characters for their store, so two names can
// share one: the set-up says which files it opens, and where.
TEST_F(CountItMode, TheStoreFilesAreNamedWithTheirDirectory) {
  for (const char* packet : {"HISPAMSX.QWK", "HISPAMSX-NONDX.QWK", "hispamsxyz.qwk"}) {
    SCOPED_TRACE(packet);
    make_packet(dated_packet({{0, {"12-21-26"}}}), packet);
    const RunResult run_of_it = run({packet, "/C", "/Q"}, "n");
    EXPECT_EQ(run_of_it.status, 0) << run_of_it.out;
    EXPECT_NE(run_of_it.out.find("\nOpening date data files...\n" + store_line("HISPAMSX") +
                                 "Reading date datas..."),
              std::string::npos)
        << run_of_it.out;
  }
  EXPECT_TRUE(sandbox_.exists(store_path(".BR1", "HISPAMSX")));
  EXPECT_FALSE(sandbox_.exists(store_path(".BR1", "HISPAMSX-")));
}

TEST_F(CountItMode, SecondCountOptionUsesOneStore) {
  make_packet(dated_packet({{0, {"12-21-26", "12-20-26"}}, {4, {"12-21-26"}}}));
  const struct {
    std::vector<std::string> options;
    std::string shown;  // between the banner and the packet
    std::string days, registered;
  } cases[] = {
      // Opened and read once; the counts are not doubled.
      {{"/C", "/C"},
       "Count-it mode on\n"
       "Opening date data files...\n" +
           store_line() +
           "Reading date datas...0 dates logged already, 0 QWK-s processed so far.\n"
           "Count-it mode on\n",
       dated_record(2, 2026, 12, 21) + dated_record(1, 2026, 12, 20),
       "registered"},
      // The second option's text is read as well: here it stops all counting.
      {{"/C3-7", "/C!"},
       "Count-it mode on\n"
       "Opening date data files...\n" +
           store_line() +
           "Reading date datas...0 dates logged already, 0 QWK-s processed so far.\n"
           "Will count dates for conference #3-7\n"
           "Count-it mode on\n"
           "Date mode on, but I will NOT count any dates (again)...\n",
       "",
       ""},
      {{"/C", "/C4-4"},
       "Count-it mode on\n"
       "Opening date data files...\n" +
           store_line() +
           "Reading date datas...0 dates logged already, 0 QWK-s processed so far.\n"
           "Count-it mode on\n"
           "Will count dates for conference #4-4\n",
       dated_record(1, 2026, 12, 21),
       "registered"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    remove_store();
    const RunResult result = run({kPacket, c.options[0], c.options[1]});
    EXPECT_EQ(result.status, 0) << result.out;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(result.out.substr(0, result.out.find("\n\n") + 1),
              joined({lines.begin(), lines.begin() + 4}) + c.shown);
    EXPECT_EQ(br1(), c.days);
    EXPECT_EQ(br2(), c.registered.empty() ? "" : stamp(packet_length()));
  }
}

// A wildcard run checks and registers each packet by its own stamp, and
// the answer about one packet holds for that packet alone.
TEST_F(CountItMode, WildcardRunRegistersEachPacket) {
  make_packet(dated_packet({{0, {"12-21-26"}}}), "A.QWK");
  make_packet(dated_packet({{0, {"12-21-26", "12-22-26"}}}), "B.QWK");
  // One store for the pattern, named so that no shell takes it for one.
  const RunResult first = run({"*.QWK", "/C", "/Q"});
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_FALSE(sandbox_.exists(store_path(".BR1", "*")));
  const std::string two_days = dated_record(2, 2026, 12, 21) + dated_record(1, 2026, 12, 22);
  EXPECT_EQ(sandbox_.read_file(store_path(".BR1", "_")), two_days);
  const std::string a_and_b =
      qwk_stamp_record(packet_length("A.QWK"), kPacketFatTime, kPacketFatDate) +
      qwk_stamp_record(packet_length("B.QWK"), kPacketFatTime, kPacketFatDate);
  EXPECT_EQ(sandbox_.read_file(store_path(".BR2", "_")), a_and_b);

  // A new packet joins: A is refused, B (at the end of input) too; C alone
  // counts and is registered.
  make_packet(dated_packet({{0, {"12-23-26"}}}), "C.QWK", kPacketTime + 60);
  const RunResult second = run({"*.QWK", "/C", "/Q"}, "n");
  ASSERT_EQ(second.status, 0) << second.out;
  for (const char* line : {"Warning!!! This packet has probably been counted already! (A.QWK)\n"
                           "Do you want to count it again? [y/n, a = yes to all, N = no to all]\n"
                           "Allright. I will NOT count the dates of A.QWK...\n",
                           "Warning!!! This packet has probably been counted already! (B.QWK)\n"
                           "Do you want to count it again? [y/n, a = yes to all, N = no to all]\n"
                           "Allright. I will NOT count the dates of B.QWK...\n"}) {
    EXPECT_NE(second.out.find(line), std::string::npos) << second.out;
  }
  EXPECT_EQ(second.out.find("(C.QWK)"), std::string::npos) << second.out;
  EXPECT_EQ(sandbox_.read_file(store_path(".BR1", "_")), two_days + dated_record(1, 2026, 12, 23));
  const std::string with_c =
      a_and_b + qwk_stamp_record(packet_length("C.QWK"), 0x8083 + 32, kPacketFatDate);
  EXPECT_EQ(sandbox_.read_file(store_path(".BR2", "_")), with_c);

  // "y" for A counts A again, not B; nobody is registered twice.
  const RunResult third = run({"*.QWK", "/C", "/Q"}, "ynn");
  ASSERT_EQ(third.status, 0) << third.out;
  EXPECT_EQ(sandbox_.read_file(store_path(".BR1", "_")), dated_record(3, 2026, 12, 21) +
                                                             dated_record(1, 2026, 12, 22) +
                                                             dated_record(1, 2026, 12, 23));
  EXPECT_EQ(sandbox_.read_file(store_path(".BR2", "_")), with_c);

  // "N" answers no for every packet left, "a" yes: asked once each time.
  const std::string before = sandbox_.read_file(store_path(".BR1", "_"));
  const RunResult none = run({"*.QWK", "/C", "/Q"}, "Ny");
  ASSERT_EQ(none.status, 0) << none.out;
  EXPECT_EQ(count_of(none.out, "Do you want to count it again?"), 1) << none.out;
  EXPECT_NE(none.out.find("Allright. I will NOT count the dates of C.QWK...\n"), std::string::npos)
      << none.out;
  EXPECT_EQ(sandbox_.read_file(store_path(".BR1", "_")), before);
  const RunResult all = run({"*.QWK", "/C", "/Q"}, "an");
  ASSERT_EQ(all.status, 0) << all.out;
  EXPECT_EQ(count_of(all.out, "Do you want to count it again?"), 1) << all.out;
  EXPECT_EQ(sandbox_.read_file(store_path(".BR1", "_")), dated_record(5, 2026, 12, 21) +
                                                             dated_record(2, 2026, 12, 22) +
                                                             dated_record(2, 2026, 12, 23));
  EXPECT_EQ(sandbox_.read_file(store_path(".BR2", "_")), with_c);
}

// The packet named in another case is read as the file it matches, and
// stamped so: a changed packet of that name is a new one.
TEST_F(CountItMode, APacketNamedInAnotherCaseIsStampedAsItsFile) {
  make_packet(dated_packet({{0, {"12-21-26"}}}));
  const RunResult first = run({"mybbs.qwk", "/C", "/Q"});
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(sandbox_.read_file(store_path(".BR2")), stamp(packet_length()));
  make_packet(dated_packet({{0, {"12-22-26", "12-22-26"}}}), kPacket, kPacketTime + 2);
  const RunResult second = run({"mybbs.qwk", "/C", "/Q"});
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(second.out.find("counted already"), std::string::npos) << second.out;
  EXPECT_EQ(sandbox_.read_file(store_path(".BR1")),
            dated_record(1, 2026, 12, 21) + dated_record(2, 2026, 12, 22));
}

// What the run says of a packet that the archiver could not unpack whole.
std::string left_out(const std::string& packet) {
  return "Count-it mode leaves " + packet +
         " out: none of its messages count per day and it is not registered, so that it can be "
         "counted once it unpacks whole.\n";
}

// An archiver killed mid-way or out of disk space leaves MESSAGES.DAT cut
// short. The run shows what was read and ends with status 2, but nothing
// of the packet reaches the store, so the whole packet counts later.
TEST_F(CountItMode, APacketUnpackedInPartIsLeftOut) {
  make_packet(dated_packet({{0, {"12-20-26", "12-21-26", "12-22-26"}}}));
  // Unpacks the packet, then cuts MESSAGES.DAT after its first message.
  const std::string unpack_in_part =
      "#!/bin/sh\n/usr/bin/unzip \"$@\" || exit\ntruncate -s 384 TEMPDIR.QWK/MESSAGES.DAT\n";
  const struct {
    const char* what;
    const char* end;      // of the archiver's script
    const char* failure;  // as the warning tells it
  } cases[] = {
      {"out of disk space", "exit 50\n", "ended with exit status 50"},
      {"killed", "kill -KILL $$\n", "was ended by signal 9 (Killed)"},
  };
  const std::string archiver = sandbox_.root() + "/unzip-in-part";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox_.write_file(archiver, unpack_in_part + c.end);
    make_executable(archiver);
    sandbox_.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
    // The six-hour graph shows the total read.
    const RunResult damaged = run({kPacket, "/C"}, "3");
    EXPECT_EQ(damaged.status, 2) << damaged.out;
    EXPECT_NE(damaged.out.find("\nWarning: The archiver (" + archiver + ") " + c.failure +
                               " after unpacking MYBBS.QWK; the counts may come from a damaged "
                               "packet.\n" +
                               left_out(kPacket)),
              std::string::npos)
        << damaged.out;
    EXPECT_EQ(shown_total(damaged.out), 1) << damaged.out;
    EXPECT_EQ(br1(), "");
    EXPECT_EQ(br2(), "");
  }
  // Unpacked whole, it is a new packet: no question, every day counted.
  sandbox_.write_config(kUnzipConfig);
  const RunResult whole = run({kPacket, "/C", "/Q"});
  EXPECT_EQ(whole.status, 0) << whole.out;
  EXPECT_EQ(whole.out.find("counted already"), std::string::npos) << whole.out;
  EXPECT_EQ(br1(), dated_record(1, 2026, 12, 20) + dated_record(1, 2026, 12, 21) +
                       dated_record(1, 2026, 12, 22));
  EXPECT_EQ(br2(), stamp(packet_length()));
}

// Started with SIGCHLD ignored (a disposition that programs inherit), the
// system would reap the archiver itself and its failure would go untold.
TEST_F(CountItMode, TheArchiversFailureIsSeenWithChildSignalsIgnored) {
  make_packet(dated_packet({{0, {"12-20-26"}}}));
  const std::string archiver = sandbox_.root() + "/unzip-then-fail";
  sandbox_.write_file(archiver, "#!/bin/sh\n/usr/bin/unzip \"$@\"\nexit 3\n");
  make_executable(archiver);
  sandbox_.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
  const std::string program = sandbox_.program_dir() + "/brental";
  fs::rename(program, program + ".real");
  sandbox_.write_file(program, "#!/bin/sh\nexec env --ignore-signal=CHLD \"$0.real\" \"$@\"\n");
  make_executable(program);
  const RunResult ignoring = run({kPacket, "/C", "/Q"});
  EXPECT_EQ(ignoring.status, 2) << ignoring.out;
  EXPECT_NE(ignoring.out.find(left_out(kPacket)), std::string::npos) << ignoring.out;
  EXPECT_EQ(br1(), "");
  EXPECT_EQ(br2(), "");
}

// unzip finds a CRC error in the second packet of a wildcard run: the
// first is counted and registered, the second shown but left out.
TEST_F(CountItMode, ADamagedPacketOfAWildcardRunIsLeftOut) {
  make_packet(dated_packet({{0, {"12-21-26"}}}), "A.QWK");
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(
      tools::packet_file_contents(dated_packet({{0, {"12-22-26", "12-23-26"}}}), &files, &error))
      << error;
  // Stored, so that a changed subject is a CRC error and nothing else.
  std::string damaged = tools::stored_zip({{"CONTROL.DAT", files["CONTROL.DAT"]},
                                           {"MESSAGES.DAT", files["MESSAGES.DAT"]},
                                           {"000.NDX", files["000.NDX"]}});
  damaged[damaged.find("Hello")] = 'J';
  sandbox_.write_file("B.QWK", damaged);
  set_modified(sandbox_.path("B.QWK"), kPacketTime);

  const RunResult mixed = run({"?.QWK", "/C"}, "3");
  EXPECT_EQ(mixed.status, 2) << mixed.out;
  EXPECT_NE(mixed.out.find("\nRemoving temporary directory...\n"
                           "Warning: The archiver (/usr/bin/unzip) ended with exit status 2 after "
                           "unpacking B.QWK; the counts may come from a damaged packet.\n" +
                           left_out("B.QWK")),
            std::string::npos)
      << mixed.out;
  EXPECT_EQ(count_of(mixed.out, "Count-it mode leaves"), 1) << mixed.out;
  EXPECT_EQ(shown_total(mixed.out), 3) << mixed.out;
  EXPECT_EQ(sandbox_.read_file(store_path(".BR1", "_")), dated_record(1, 2026, 12, 21));
  EXPECT_EQ(sandbox_.read_file(store_path(".BR2", "_")),
            qwk_stamp_record(packet_length("A.QWK"), kPacketFatTime, kPacketFatDate));
}

// The built-in reader reads no damaged packet: the run ends there, and
// the packet before it is not stored either.
TEST_F(CountItMode, ADamagedPacketEndsABuiltInRunBeforeAnythingIsStored) {
  make_packet(dated_packet({{0, {"12-21-26"}}}), "A.QWK");
  make_packet(dated_packet({{0, {"12-22-26"}}}), "B.QWK");
  const std::string b = sandbox_.read_file("B.QWK");
  sandbox_.write_file("B.QWK", b.substr(0, b.size() - 1));
  sandbox_.write_config("built-in\n");
  const RunResult cut = run({"?.QWK", "/C", "/Q"});
  EXPECT_EQ(cut.status, 1) << cut.out;
  EXPECT_NE(cut.out.find("Processing conference #0 [Conference 0]...Done"), std::string::npos)
      << cut.out;
  EXPECT_NE(cut.out.find("Error: Could not open MESSAGES.DAT !\n"
                         "The built-in reader could not read B.QWK: "),
            std::string::npos)
      << cut.out;
  EXPECT_FALSE(sandbox_.exists(store_path(".BR1", "_")));
  EXPECT_FALSE(sandbox_.exists(store_path(".BR2", "_")));
}

// A run that stops with an error leaves no store files that it made.
TEST_F(CountItMode, AFailedRunLeavesNoEmptyStoreBehind) {
  sandbox_.write_file("BROKEN.QWK", "no archive at all");
  const RunResult run_result = run({"BROKEN.QWK", "/C", "/Q"});
  EXPECT_EQ(run_result.status, 1) << run_result.out;
  EXPECT_FALSE(sandbox_.exists(store_path(".BR1", "BROKEN")));
  EXPECT_FALSE(sandbox_.exists(store_path(".BR2", "BROKEN")));
}

TEST_F(CountItMode, StoreNameIsTheBaseNameCutToEight) {
  fs::create_directories(sandbox_.path("mail"));
  make_packet(dated_packet({{0, {"12-21-26"}}}), "mail/LongPacketName.qwk");
  const RunResult result = run({"mail/LongPacketName.qwk", "/C"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(sandbox_.read_file(store_path(".BR1", "LONGPACK")), dated_record(1, 2026, 12, 21));
  EXPECT_EQ(sandbox_.read_file(store_path(".BR2", "LONGPACK")),
            std::string("qwk\0", 4) +
                le32(static_cast<uint32_t>(packet_length("mail/LongPacketName.qwk"))) +
                le16(kPacketFatTime) + le16(kPacketFatDate));
  EXPECT_TRUE(fs::exists(store_path(".LCK", "LONGPACK")));
}

// Packets of one BBS share a store; the same messages sent again, packed
// another way (here without index files), add to no day a second time.
TEST_F(CountItMode, TheSameMessagesPackedAnotherWayAreCountedOnce) {
  tools::PacketPlan indexed;
  indexed.conferences = {numbered_run(0, 1, 1000)};
  tools::PacketPlan walked = indexed;
  walked.conferences[0].write_index = false;
  make_packet(indexed, "HISPAMSX.QWK");
  make_packet(walked, "HISPAMSX-NONDX.QWK");
  tools::PacketPlan half_new;
  half_new.conferences = {numbered_run(0, 501, 1500)};
  make_packet(half_new, "HISPAMSX-MORE.QWK");
  const std::string days = store_path(".BR1", "HISPAMSX");

  const struct {
    const char* packet;
    int64_t days_after;
    int skipped;  // 0: no line about messages counted before
  } runs[] = {
      {"HISPAMSX.QWK", 1000, 0},
      {"HISPAMSX-NONDX.QWK", 1000, 1000},
      {"HISPAMSX-MORE.QWK", 1500, 500},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.packet);
    const RunResult result = run({r.packet, "/C", "/Q"});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(total_of_days(sandbox_.read_file(days)), r.days_after);
    if (r.skipped == 0) {
      EXPECT_EQ(result.out.find("counted before"), std::string::npos) << result.out;
    } else {
      EXPECT_NE(result.out.find("...Done   \n" + skipped_line(r.skipped)), std::string::npos)
          << result.out;
    }
  }
  // Ten days of January: 1 to 1500 hold 150 messages each.
  EXPECT_EQ(sandbox_.read_file(days).substr(0, 6), dated_record(150, 2026, 1, 2));
  // Each packet is registered on its own, counted messages or not.
  EXPECT_EQ(sandbox_.read_file(store_path(".BR2", "HISPAMSX")).size(), 36u);
}

// What is recorded follows what is counted: the conferences of /C3-7, the
// messages /S lets through; a packet the user asks to count again counts
// whole; /C! changes nothing; messages without numbers always count.
TEST_F(CountItMode, TheMessagesCountedFollowTheOptionsAndTheQuestion) {
  tools::PacketPlan plan;
  // The same numbers in two conferences are two sets of messages.
  plan.conferences = {numbered_run(1, 1, 3), numbered_run(3, 1, 3)};
  make_packet(plan);
  // The same messages in a packet of another length, elsewhere.
  fs::create_directory(sandbox_.path("again"));
  tools::PacketPlan walked = plan;
  for (tools::ConferencePlan& conference : walked.conferences) conference.write_index = false;
  make_packet(walked, "again/MYBBS.QWK");
  const std::string again = "again/MYBBS.QWK";

  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const char* keys;
    int64_t days_after;
    int skipped;
    bool records_nothing;  // the file of counted messages stays as it was
  } runs[] = {
      {"conferences 3 to 7 only", {kPacket, "/C3-7"}, "", 3, 0, false},
      {"the rest, from the other packet", {again, "/C"}, "", 6, 3, false},
      {"counted again on no", {kPacket, "/C"}, "n", 6, 0, true},
      {"counted again on yes: whole", {kPacket, "/C"}, "y", 12, 0, true},
      {"nothing with an exclamation mark", {again, "/C!"}, "", 12, 0, true},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    const std::string counted = br3();
    const RunResult result = run(r.arguments, r.keys);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(total_of_days(br1()), r.days_after);
    if (r.skipped == 0) {
      EXPECT_EQ(result.out.find("counted before"), std::string::npos) << result.out;
    } else {
      EXPECT_NE(result.out.find(skipped_line(r.skipped)), std::string::npos) << result.out;
    }
    if (r.records_nothing) {
      EXPECT_EQ(br3(), counted);
    } else {
      EXPECT_NE(br3(), counted);
    }
  }

  // /S: the messages before the cut-off are neither counted nor recorded,
  // so a later run without it counts them.
  remove_store();
  tools::PacketPlan mixed;
  mixed.conferences = {conference_of(0, "Main",
                                     {numbered_message("1", "A", "B", "S", "12-30-25"),
                                      numbered_message("2", "A", "B", "S", "01-02-26")})};
  make_packet(mixed);
  ASSERT_EQ(run({kPacket, "/C", "/S26-01-01"}).status, 0);
  EXPECT_EQ(br1(), dated_record(1, 2026, 1, 2));
  mixed.conferences[0].write_index = false;
  make_packet(mixed, again);
  const RunResult later = run({again, "/C"});
  EXPECT_NE(later.out.find("1 message of this packet was counted before: it was not added to the "
                           "days again.\n"),
            std::string::npos)
      << later.out;
  EXPECT_EQ(br1(), dated_record(1, 2026, 1, 2) + dated_record(1, 2025, 12, 30));

  // Messages without numbers cannot be told apart: each packet counts, and
  // no file of counted messages is made for them.
  remove_store();
  make_packet(dated_packet({{0, {"12-21-26"}}}));
  make_packet(dated_packet({{0, {"12-21-26"}}}), again, kPacketTime + 60);
  ASSERT_EQ(run({kPacket, "/C"}).status, 0);
  ASSERT_EQ(run({again, "/C"}).status, 0);
  EXPECT_EQ(br1(), dated_record(2, 2026, 12, 21));
  EXPECT_FALSE(sandbox_.exists(store_path(".BR3")));
}

}  // namespace
}  // namespace brental::testing
