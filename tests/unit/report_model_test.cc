// The report model and the two documents written from it: the JSON document
// compared with its text written out here, and the page's escaping and
// shape.
#include "reports/report_model.h"

#include <gtest/gtest.h>

#include <string>

#include "reports/html_report.h"
#include "reports/json_report.h"
#include "support/test_text.h"

namespace brental {
namespace {

Statistics small_statistics() {
  Statistics statistics;
  statistics.message_total = 5;  // one of them before the cut-off
  statistics.hour_counts[9] = 3;
  statistics.hour_counts[23] = 1;
  statistics.weekday_counts[2] = 3;
  statistics.weekday_counts[0] = 1;
  for (const char* name : {"bob", "Alice", "Bob", "Alice"}) statistics.senders.tally_name(name);
  statistics.subjects.tally_name("Hello \"world\"");
  statistics.receivers.tally_name("Esc\x1b[31m\\");
  statistics.conferences.add(3, "Sysop \"Q\"", 1, 0);
  statistics.conferences.add(0, "Main", 4, 4);
  return statistics;
}

std::vector<PacketSummary> small_packets() {
  return {{"MYBBS.QWK", "M\x81ller's <BBS>", "12-22-26", "16:04:05", "PAT READER"}};
}

TEST(ReportModel, RankedTablesAndTotals) {
  const Statistics statistics = small_statistics();
  const ReportModel model =
      report_model(statistics, small_packets(), CalendarDate(YearMonthDay{1994, 5, 3}), true,
                   {{2449476, 2}, {2449475, 1}});
  EXPECT_EQ(model.messages_read, 5);
  EXPECT_EQ(model.messages_counted, 4);
  EXPECT_TRUE(model.has_cutoff);
  EXPECT_EQ(model.six_hour_blocks, (std::array<int64_t, 4>{0, 3, 0, 1}));
  ASSERT_EQ(model.senders.size(), 2u);
  EXPECT_EQ(model.senders[0].name, "Alice");  // 2 each: byte order, capitals first
  EXPECT_EQ(model.senders[1].name, "bob");
  // The days in order, whatever the store's order.
  ASSERT_EQ(model.days.size(), 2u);
  EXPECT_EQ(model.days[0].day_number, 2449475);
  // The statistics themselves stay in the order of first appearance.
  EXPECT_EQ(statistics.senders.entries()[0].name, "bob");
}

TEST(JsonReport, TheWholeDocument) {
  const ReportModel model =
      report_model(small_statistics(), small_packets(), CalendarDate(YearMonthDay{1994, 5, 3}),
                   true, {{2449476, 2}, {2449475, 1}});
  // Packet text in UTF-8; the escape byte as its glyph, never raw.
  EXPECT_EQ(
      json_report(model),
      "{\n"
      "  \"format\": 1,\n"
      "  \"generator\": \"Brental 1.0\",\n"
      "  \"packets\": [\n"
      "    {\"file\": \"MYBBS.QWK\", \"bbs\": \"M\u00FCller's <BBS>\", \"date\": "
      "\"12-22-26\", \"time\": \"16:04:05\", \"user\": \"PAT READER\"}\n"
      "  ],\n"
      "  \"messages_read\": 5,\n"
      "  \"messages_counted\": 4,\n"
      "  \"cutoff_date\": \"1994-05-03\",\n"
      "  \"hours\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1],\n"
      "  \"six_hour_blocks\": [0, 3, 0, 1],\n"
      "  \"weekdays\": [\n"
      "    {\"day\": \"Sunday\", \"messages\": 1},\n"
      "    {\"day\": \"Monday\", \"messages\": 0},\n"
      "    {\"day\": \"Tuesday\", \"messages\": 3},\n"
      "    {\"day\": \"Wednesday\", \"messages\": 0},\n"
      "    {\"day\": \"Thursday\", \"messages\": 0},\n"
      "    {\"day\": \"Friday\", \"messages\": 0},\n"
      "    {\"day\": \"Saturday\", \"messages\": 0}\n"
      "  ],\n"
      "  \"senders\": [\n"
      "    {\"name\": \"Alice\", \"messages\": 2},\n"
      "    {\"name\": \"bob\", \"messages\": 2}\n"
      "  ],\n"
      "  \"subjects\": [\n"
      "    {\"name\": \"Hello \\\"world\\\"\", \"messages\": 1}\n"
      "  ],\n"
      "  \"receivers\": [\n"
      "    {\"name\": \"Esc\u2190[31m\\\\\", \"messages\": 1}\n"
      "  ],\n"
      "  \"conferences\": [\n"
      "    {\"number\": 0, \"name\": \"Main\", \"messages_read\": 4, \"messages_counted\": 4},\n"
      "    {\"number\": 3, \"name\": \"Sysop \\\"Q\\\"\", \"messages_read\": 1, "
      "\"messages_counted\": 0}\n"
      "  ],\n"
      "  \"count_it_mode\": true,\n"
      "  \"days\": [\n"
      "    {\"date\": \"1994-05-02\", \"messages\": 1},\n"
      "    {\"date\": \"1994-05-03\", \"messages\": 2}\n"
      "  ]\n"
      "}\n");
}

TEST(JsonReport, WithoutCutOffOrStore) {
  Statistics statistics;
  const std::string json = json_report(report_model(statistics, {}, CalendarDate(), false, {}));
  EXPECT_NE(json.find("\"packets\": [],"), std::string::npos) << json;
  EXPECT_NE(json.find("\"cutoff_date\": null,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"senders\": [],"), std::string::npos) << json;
  EXPECT_NE(json.find("\"conferences\": [],"), std::string::npos) << json;
  EXPECT_NE(json.find("\"count_it_mode\": false,\n  \"days\": []\n}\n"), std::string::npos) << json;
}

TEST(HtmlReport, PacketTextIsTextAndNothingLeavesThePage) {
  Statistics statistics = small_statistics();
  statistics.senders.tally_name("<script>alert(1)</script>");
  statistics.subjects.tally_name("\"},{\"");
  statistics.subjects.tally_name("<img src=http://example.com/x>");
  const std::string page = html_report(report_model(statistics, small_packets(), CalendarDate(),
                                                    true, {{2449476, 2}, {2449475, 1}}));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("&lt;img src=http://example.com/x&gt;"), std::string::npos);
  EXPECT_NE(page.find("&quot;},{&quot;"), std::string::npos);
  EXPECT_NE(page.find("M\u00FCller&#39;s &lt;BBS&gt;"), std::string::npos);
  EXPECT_NE(page.find("Esc\u2190[31m\\"), std::string::npos);
  EXPECT_EQ(page.find('\x1b'), std::string::npos);
  // No reference to anything outside the page, and a policy that forbids one.
  for (const char* outside : {"href=", "src=\"", "url(", "@import", "http://", "https://"}) {
    if (std::string(outside) == "http://") {
      // Only inside the escaped text above.
      EXPECT_EQ(testing::count_of(page, outside), 1) << outside;
      continue;
    }
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  // 24 hour bars, four blocks, seven weekdays, one cell a day of the store.
  EXPECT_EQ(testing::count_of(page, "<rect class=\"bar c"), 24 + 4);
  EXPECT_EQ(testing::count_of(page, "<rect class=\"bar wd\""), 7);
  EXPECT_EQ(testing::count_of(page, "<rect class=q") + testing::count_of(page, "<rect class=s"), 2);
  EXPECT_NE(page.find("<title>1994-05-03 Tue: 2</title>"), std::string::npos);
}

}  // namespace
}  // namespace brental

namespace brental {
namespace {

// The same number and name add up; another name is another conference; one
// without messages is left out; the order is by messages counted, then number.
TEST(ConferenceTable, AddsUpRanksAndFolds) {
  Statistics statistics;
  statistics.message_total = 40;
  statistics.weekday_counts[0] = 40;
  statistics.conferences.add(7, "Chat", 2, 2);
  statistics.conferences.add(0, "Main", 0, 0);
  statistics.conferences.add(300, "Big", 3, 1);
  statistics.conferences.add(7, "Chat", 1, 1);
  statistics.conferences.add(7, "chat", 4, 3);
  statistics.conferences.add(2, "Two", 5, 3);
  ReportModel model = report_model(statistics, {}, CalendarDate(), false, {});
  std::vector<std::string> ranked;
  for (const ConferenceCount& c : model.conferences) {
    ranked.push_back(std::to_string(c.number) + " " + c.name + " " +
                     std::to_string(c.messages_read) + "/" + std::to_string(c.messages_counted));
  }
  EXPECT_EQ(ranked,
            (std::vector<std::string>{"2 Two 5/3", "7 Chat 3/3", "7 chat 4/3", "300 Big 3/1"}));

  // 35 conferences: 30 rows in view, five folded away.
  Statistics many;
  for (int number = 0; number < 35; ++number) {
    many.conferences.add(number, "Conf <" + std::to_string(number) + ">", 1, 1);
  }
  const std::string page = html_report(report_model(many, {}, CalendarDate(), false, {}));
  const size_t section = page.find("<section id=\"conferences\">");
  ASSERT_NE(section, std::string::npos);
  const std::string conferences = page.substr(section, page.find("</section>", section) - section);
  const size_t fold = conferences.find("<details><summary>5 more conferences</summary>");
  ASSERT_NE(fold, std::string::npos) << conferences;
  EXPECT_EQ(testing::count_of(conferences.substr(0, fold), "<tr><td"), 30);
  EXPECT_EQ(testing::count_of(conferences.substr(fold), "<tr><td"), 5);
  EXPECT_NE(conferences.find("<td class=\"t\">Conf &lt;34&gt;</td>"), std::string::npos);
}

}  // namespace
}  // namespace brental
