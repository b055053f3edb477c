// Report 7 (messages by weekday) and report A (the days of the date store)
// as lines: their text, the attribute of every character, and where the
// daily list pauses.
#include "reports/weekday_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/styled_text.h"
#include "support/styled_lines.h"
#include "support/test_text.h"
#include "util/calendar_date.h"

namespace brental {
namespace {

using testing::attributes;
using testing::log_of;
using testing::same_attribute;
using testing::shown;
using testing::shown_lines;

using testing::repeated;
using testing::stars;

TEST(WeekdayGraph, LinesAndColours) {
  Statistics statistics;
  statistics.message_total = 20;  // a few were dated before the cut-off
  statistics.weekday_counts = {3, 6, 0, 1, 2, 0, 4};
  // Entered in yellow on blue: the heading keeps it, the colours set
  // change the foreground only.
  const std::vector<StyledLine> lines = weekday_graph_lines(statistics, 0x1E);
  EXPECT_EQ(shown_lines(lines), (std::vector<std::string>{
                                    "Write Graph (day) :",
                                    "",
                                    "Sunday      3, 15% :" + stars(29),
                                    "Monday      6, 30% :" + stars(59),
                                    "Tuesday     0,  0% :",
                                    "Wednesday   1,  5% :" + stars(9),
                                    "Thursday    2, 10% :" + stars(19),
                                    "Friday      0,  0% :",
                                    "Saturday    4, 20% :" + stars(39),
                                }));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(attributes(lines[0], 0), same_attribute(0x1E, 19));
  for (size_t day = 0; day < 7; ++day) {
    SCOPED_TRACE(weekday_names[day]);
    const StyledLine& line = lines[day + 2];
    // Name and numbers in white, the colon in 7 (on black), the bar in red.
    EXPECT_EQ(attributes(line, 0, 19), same_attribute(0x1F, 19));
    EXPECT_EQ(attributes(line, 19, 20), "7 ");
    EXPECT_EQ(attributes(line, 20), same_attribute(0x14, shown(line).size() - 20));
    EXPECT_FALSE(line.pause_before);
  }
  // Every line ends; the log receives the same text.
  EXPECT_EQ(lines.back().log_text(), "Saturday    4, 20% :" + stars(39) + "\r\n");
}

TEST(WeekdayGraph, LargeCountsScaleWithoutOverflow) {
  Statistics statistics;
  statistics.message_total = 2000000000;
  statistics.weekday_counts = {1000000000, 500000000, 0, 0, 0, 0, 500000000};
  const std::vector<StyledLine> lines = weekday_graph_lines(statistics, 7);
  EXPECT_EQ(shown(lines[2]), "Sunday    1000000000, 50% :" + stars(59));
  EXPECT_EQ(shown(lines[3]), "Monday    500000000, 25% :" + stars(29));
}

// 1 and 2 January 2000 are a Saturday and a Sunday, 15 and 19 June 1994 a
// Wednesday and a Sunday.
constexpr int32_t k2000_01_01 = 2451545;
constexpr int32_t k2000_01_02 = 2451546;
constexpr int32_t k1994_06_15 = 2449519;
constexpr int32_t k1994_06_19 = 2449523;

TEST(DailyCounts, LinesAndColours) {
  const std::vector<DayCount> table = {
      {2, k2000_01_01}, {4, k2000_01_02}, {1, k1994_06_15}, {0, k1994_06_19}};
  const std::vector<StyledLine> lines = daily_count_lines(table, 0x1E);
  // In the table's order: the caller sorts.
  EXPECT_EQ(shown_lines(lines), (std::vector<std::string>{
                                    "Number of letters written on each day:",
                                    "2000.01.01 :   2 " + stars(30),
                                    "2000.01.02 :   4 " + stars(60),
                                    "1994.06.15 :   1 " + stars(15),
                                    "1994.06.19 :   0 ",
                                    "[Total: 4 days logged]      ",
                                }));
  ASSERT_EQ(lines.size(), 6u);
  // The heading in colour 7 (on the background of the entry).
  EXPECT_EQ(attributes(lines[0], 0), same_attribute(0x17, 38));
  const int date_colours[] = {0x1C, 0x1D, 0x1C, 0x1D};  // Sundays light magenta
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(shown(lines[i + 1]));
    const StyledLine& line = lines[i + 1];
    EXPECT_EQ(attributes(line, 0, 12), same_attribute(date_colours[i], 12));
    EXPECT_EQ(attributes(line, 12, 17), same_attribute(0x13, 5));
    EXPECT_EQ(attributes(line, 17), same_attribute(0x12, shown(line).size() - 17));
  }
  // The total has no line end: the closing prompt follows on its line.
  EXPECT_EQ(lines.back().text(), "[Total: 4 days logged]      ");
  EXPECT_EQ(attributes(lines.back(), 0), same_attribute(0x17, 28));
}

TEST(DailyCounts, PausesBeforeThe21stAnd42ndDay) {
  const struct {
    size_t days;
    std::vector<size_t> paused;  // the days (from 0) that a pause comes before
  } cases[] = {
      {0, {}}, {20, {}}, {21, {20}}, {41, {20}}, {42, {20, 41}}, {63, {20, 41, 62}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days");
    std::vector<DayCount> table;
    for (size_t i = 0; i < c.days; ++i) {
      table.push_back({1, k2000_01_01 + static_cast<int32_t>(i)});
    }
    const std::vector<StyledLine> lines = daily_count_lines(table, 7);
    ASSERT_EQ(lines.size(), c.days + 2);
    std::vector<size_t> paused;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].pause_before) paused.push_back(i - 1);
    }
    EXPECT_EQ(paused, c.paused);
    EXPECT_EQ(lines.back().text(), "[Total: " + std::to_string(c.days) + " days logged]      ");
  }
}

TEST(DailyCounts, CountsFromADamagedStore) {
  // All counts 0: no largest count to scale by, so no bars. Day numbers
  // outside the calendar's range still give a line each.
  const std::vector<DayCount> table = {{0, k1994_06_15}, {0, 0}, {-5, -1}};
  const std::vector<StyledLine> lines = daily_count_lines(table, 7);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(shown(lines[1]), "1994.06.15 :   0 ");
  EXPECT_EQ(shown(lines[3]).substr(shown(lines[3]).size() - 6), ":  -5 ");
  EXPECT_EQ(lines[4].text(), "[Total: 3 days logged]      ");
  // Counts above the 16-bit field (in the run that counted them) scale
  // without overflow.
  const std::vector<StyledLine> big =
      daily_count_lines({{2000000000, k2000_01_01}, {1000000000, k2000_01_02}}, 7);
  EXPECT_EQ(shown(big[1]), "2000.01.01 : 2000000000 " + stars(60));
  EXPECT_EQ(shown(big[2]), "2000.01.02 : 1000000000 " + stars(30));
}

}  // namespace
}  // namespace brental
