// The report model that the JSON document and the report page are written
// from: the ranked tables, the totals and the conferences.
#include "reports/report_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/html_report.h"
#include "support/report_models.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::small_packets;
using testing::small_statistics;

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
  ASSERT_EQ(model.store.days.size(), 2u);
  EXPECT_EQ(model.store.days[0].day_number, 2449475);
  // The statistics themselves stay in the order of first appearance.
  EXPECT_EQ(statistics.senders.entries()[0].name, "bob");
}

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
