// Day numbers that no calendar of these years holds, from a damaged date
// store or from a header dated 9999, through the report page and the JSON
// document of the built program: no crash, a page that stays small, such
// days listed in a table of their own and never drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/json_value.h"
#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

constexpr size_t kOneMegabyte = 1024 * 1024;

// One record of a .BR1 file: a 16-bit count and a 32-bit day number.
std::string day_record(int16_t count, int32_t day_number) {
  std::string bytes;
  for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
  const auto day = static_cast<uint32_t>(day_number);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((day >> (8 * i)) & 0xFF));
  return bytes;
}

RunResult run_page(Sandbox& sandbox) {
  return sandbox.run({"--html", "p.html", "--json", "p.json", "DATES.QWK", "/C", "/Q"});
}

std::vector<std::string> json_days(const Sandbox& sandbox) {
  const JsonValue document = parse_json(sandbox.read_file("p.json"));
  std::vector<std::string> days;
  for (const JsonValue& day : document["days"].array) {
    days.push_back(day["date"].string + "=" + std::to_string(day["messages"].integer()));
  }
  return days;
}

int year_rows(const std::string& page) {
  return count_of(page, "<svg class=\"year\"");
}

TEST(AbsurdDates, ADamagedStoreOfExtremeDayNumbers) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet("Dates BBS", "12-22-26"), "DATES.QWK");
  // The extremes of the field, day 0, and two days of 1994 and 2026 that
  // lie 32 years apart.
  sandbox.write_file(sandbox.program_dir() + "/DATES.BR1",
                     day_record(1, INT32_MIN) + day_record(2, INT32_MAX) + day_record(3, 0) +
                         day_record(4, 2449519));
  const RunResult run = run_page(sandbox);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string page = sandbox.read_file("p.html");
  EXPECT_LT(page.size(), kOneMegabyte);
  // 1994 and 2026 are drawn, the 31 years between them are one marker.
  EXPECT_EQ(year_rows(page), 2);
  EXPECT_NE(page.find("31 years without messages"), std::string::npos);
  EXPECT_NE(page.find("<title>1994-06-15 Wed: 4</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>2026-12-22 Tue: 1</title>"), std::string::npos);
  // Day 0, which a header could give, in the table of its own, by date and
  // day number; the extremes, which no header gives, only counted.
  EXPECT_NE(page.find("<h3>Days outside the calendar</h3>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td class=\"d\">-4712-01-14</td><td class=\"n\">0</td><td "
                      "class=\"n\">3</td>"),
            std::string::npos);
  EXPECT_EQ(page.find("2147483647"), std::string::npos);
  EXPECT_EQ(page.find("-2147483648"), std::string::npos);
  EXPECT_NE(page.find("2 records of the date store hold no day"), std::string::npos);
  // The document keeps every other day, each with a date that did not wrap.
  EXPECT_EQ(json_days(sandbox),
            (std::vector<std::string>{"-4712-01-14=3", "1994-06-15=4", "2026-12-22=1"}));
  EXPECT_EQ(parse_json(sandbox.read_file("p.json"))["day_records_not_valid"].integer(), 2);
}

// Bytes as random as damage leaves them, the same in every run.
std::string random_bytes(size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The records of a .BR1 file that no sound store holds: a count below 1, or
// a day that no header date gives (its fields at their 16-bit extremes
// reach -10,588,994 and 14,724,599).
size_t records_not_valid(const std::string& file) {
  size_t damaged = 0;
  for (size_t at = 0; at + 6 <= file.size(); at += 6) {
    const auto count = static_cast<int16_t>(static_cast<uint8_t>(file[at]) |
                                            static_cast<uint8_t>(file[at + 1]) << 8);
    uint32_t day = 0;
    for (int i = 3; i >= 0; --i) day = day << 8 | static_cast<uint8_t>(file[at + 2 + i]);
    const auto day_number = static_cast<int32_t>(day);
    if (count < 1 || day_number < -10588994 || day_number > 14724599) ++damaged;
  }
  return damaged;
}

// Random bytes as the store, and valid stores of many days: the page and
// the document stay under 2 MB, the page draws at most 40 years and lists
// at most 100 days outside the calendar, and says what it leaves out.
TEST(AbsurdDates, AnyStoreMakesASmallPageAndDocument) {
  constexpr size_t kTwoMegabytes = 2 * kOneMegabyte;
  const int32_t first_1900 = 2415020, first_2201 = 2524961;  // 1 January of each
  std::string every_day, far_days;
  for (int32_t day = first_1900; day < first_2201; ++day) every_day += day_record(32767, day);
  for (int32_t i = 0; i < 300000; ++i) far_days += day_record(2, 2816795 + i);  // from 3000
  const struct {
    const char* what;
    std::string store;
    const char* said;  // a line the page must hold
  } cases[] = {
      {"600 KB of random bytes", random_bytes(600 * 1024, 1), "of the date store hold no day"},
      {"6 MB of random bytes", random_bytes(6 * kOneMegabyte, 2), "of the date store hold no day"},
      {"every day of 1900 to 2200", every_day,
       "The calendar shows the last 40 years that hold days; the 95,331 days of 1900 to 2160 "
       "(3,123,710,877 messages) are not drawn."},
      {"300,000 days from the year 3000", far_days,
       "299,900 more days outside the calendar (599,800 messages) are not listed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sandbox;
    sandbox.make_packet(one_message_packet("Dates BBS", "12-22-26"), "DATES.QWK");
    sandbox.write_file(sandbox.program_dir() + "/DATES.BR1", c.store);
    const RunResult run =
        sandbox.run({"--html", "p.html", "--json", "p.json", "DATES.QWK", "/C!", "/Q"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = sandbox.read_file("p.html");
    const std::string json = sandbox.read_file("p.json");
    EXPECT_LT(page.size(), kTwoMegabytes);
    EXPECT_LT(json.size(), kTwoMegabytes);
    EXPECT_LE(year_rows(page), 40);
    const size_t table = page.find("<table id=\"outside-calendar\">");
    const std::string outside =
        table == std::string::npos ? "" : page.substr(table, page.find("</table>", table) - table);
    EXPECT_LE(count_of(outside, "<tr><td"), 100);
    EXPECT_NE(page.find(c.said), std::string::npos);
    const JsonValue document = parse_json(json);
    const size_t damaged = records_not_valid(c.store);
    if (damaged > 0) {
      EXPECT_EQ(document["day_records_not_valid"].integer(), static_cast<long long>(damaged));
    } else {
      EXPECT_EQ(document.object.count("day_records_not_valid"), 0u);
    }
  }
}

// Header dates that read as years far from these: each run exits 0 with a
// small page, and so does the next one, whose store holds the day.
TEST(AbsurdDates, HeaderDatesFarOutside) {
  struct Case {
    const char* date_field;
    const char* stored_as;  // the date the document gives the day
  };
  const Case cases[] = {
      {"1-1-9999", "9999-01-01"},  // a year of four digits, taken as written
      {"99999-1-", "-604-09-01"},  // a month of 99999 wraps its 16-bit field
      {"40000-1-", "-140-07-20"},  // and so does 40000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date_field);
    Sandbox sandbox;
    tools::PacketPlan spec = one_message_packet("Dates BBS", "12-22-26");
    spec.conferences[0].messages.push_back(message(c.date_field, "10:00", "Eve", "All", "Far"));
    sandbox.make_packet(spec, "DATES.QWK");
    const RunResult first = run_page(sandbox);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_LT(sandbox.read_file("p.html").size(), kOneMegabyte);
    EXPECT_EQ(year_rows(sandbox.read_file("p.html")), 1);
    std::vector<std::string> expected = {std::string(c.stored_as) + "=1", "2026-12-22=1"};
    if (c.stored_as[0] != '-') std::swap(expected[0], expected[1]);
    EXPECT_EQ(json_days(sandbox), expected);
    // A packet of another day, so the store is counted into again.
    sandbox.make_packet(one_message_packet("Dates BBS", "12-23-26"), "DATES.QWK");
    const RunResult second = run_page(sandbox);
    ASSERT_EQ(second.status, 0) << second.out;
    const std::string page = sandbox.read_file("p.html");
    EXPECT_LT(page.size(), kOneMegabyte);
    EXPECT_NE(page.find("<h3>Days outside the calendar</h3>"), std::string::npos);
    EXPECT_NE(page.find(std::string("<tr><td class=\"d\">") + c.stored_as + "</td>"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace brental::testing
