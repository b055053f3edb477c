// Day numbers that no calendar of these years holds, from a damaged date
// store or from a header dated 9999, through the report page and the JSON
// document of the built program: no crash, a page that stays small, such
// days listed in a table of their own and never drawn.
#include <gtest/gtest.h>

#include <cstdint>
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
  // The three others in the table of their own, by date and day number.
  EXPECT_NE(page.find("<h3>Days outside the calendar</h3>"), std::string::npos);
  for (const char* row :
       {"<td class=\"n\">-2147483648</td><td class=\"n\">1</td>",
        "<td class=\"n\">2147483647</td><td class=\"n\">2</td>",
        "<tr><td class=\"d\">-4712-01-14</td><td class=\"n\">0</td><td class=\"n\">3</td>"}) {
    EXPECT_NE(page.find(row), std::string::npos) << row;
  }
  // The document keeps every day, each with a date that did not wrap.
  EXPECT_EQ(json_days(sandbox),
            (std::vector<std::string>{"-5884202-03-29=1", "-4712-01-14=3", "1994-06-15=4",
                                      "2026-12-22=1", "5874777-10-30=2"}));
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
