// The report page: its escaping, its shape, its charts and colours.
#include "reports/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "reports/report_model.h"
#include "support/report_models.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::model_of_a_store_left_out_in_part;
using testing::small_packets;
using testing::small_statistics;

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
  // 24 hour bars, four blocks, seven weekdays, one cell a day of the year.
  EXPECT_EQ(testing::count_of(page, "<rect class=\"bar c"), 24 + 4);
  EXPECT_EQ(testing::count_of(page, "<rect class=\"bar wd\""), 7);
  EXPECT_EQ(testing::count_of(page, "<rect class=q"), 365);
  EXPECT_NE(page.find("<title>1994-05-03 Tue: 2</title>"), std::string::npos);
}

// The text of every element of the page that begins with open, up to its
// end tag, in order.
std::vector<std::string> elements(const std::string& page, const std::string& open,
                                  const std::string& close) {
  std::vector<std::string> found;
  for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    found.push_back(page.substr(at, page.find(close, at) - at + close.size()));
  }
  return found;
}

std::string part_of(const std::string& page, const std::string& start, const std::string& end) {
  const size_t from = page.find(start);
  if (from == std::string::npos) return "";
  return page.substr(from, page.find(end, from) - from);
}

// The hour bars take the console graph's colour: a step is taken when the
// share of the busiest hour is above it, not at it.
TEST(HtmlReport, HourBarsTakeTheConsoleGraphsColours) {
  Statistics statistics;
  const struct {
    int32_t count;  // of a busiest hour of 100
    const char* css_class;
  } hours[] = {{100, "c14"}, {81, "c14"}, {80, "c10"}, {51, "c10"}, {50, "c2"}, {26, "c2"},
               {25, "c9"},   {11, "c9"},  {10, "c1"},  {1, "c1"},   {0, "c1"}};
  for (size_t hour = 0; hour < std::size(hours); ++hour) {
    statistics.hour_counts[hour] = hours[hour].count;
    statistics.message_total += hours[hour].count;
  }
  statistics.weekday_counts[0] = statistics.message_total;
  const std::string page = html_report(report_model(statistics, {}, CalendarDate(), false, {}));
  for (size_t hour = 0; hour < std::size(hours); ++hour) {
    const std::string title = testing::printf_string("<title>%02zu-%02zuh: ", hour, hour + 1);
    const size_t at = page.find(title);
    ASSERT_NE(at, std::string::npos) << title;
    const size_t rect = page.rfind("<rect class=\"bar ", at);
    ASSERT_NE(rect, std::string::npos) << title;
    const size_t start = rect + std::string("<rect class=\"bar ").size();
    EXPECT_EQ(page.substr(start, page.find('"', start) - start), hours[hour].css_class)
        << hours[hour].count << "%";
  }
  // The legend names the same steps.
  EXPECT_NE(page.find("<span class=\"key c1\"></span>up to 10%</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"key c9\"></span>over 10%</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"key c14\"></span>over 80%</span>"), std::string::npos);
}

TEST(HtmlReport, NumbersAndShares) {
  struct Case {
    int64_t count, total;
    const char* share;
  };
  const Case cases[] = {
      {1, 1, "100%"},        {999, 1000, "99%"},    // whole per cents, never rounded up
      {100, 1000, "10%"},    {99, 1000, "9.9%"},    // one decimal below 10%
      {1, 1000, "0.1%"},     {1, 200000, "<0.1%"},  // too small for a decimal
      {0, 200000, "0%"},     {5, 0, "0%"},          // nothing to share
      {610, 200000, "0.3%"}, {16663, 200000, "8.3%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_share(c.count, c.total), c.share) << c.count << " of " << c.total;
  }
  EXPECT_EQ(page_number(0), "0");
  EXPECT_EQ(page_number(999), "999");
  EXPECT_EQ(page_number(1000), "1,000");
  EXPECT_EQ(page_number(200000), "200,000");
  EXPECT_EQ(page_number(2147483647), "2,147,483,647");
  EXPECT_EQ(page_number(-1234), "-1,234");
  EXPECT_EQ(page_number(-123), "-123");
}

// Days of 1 to 40 messages: the levels are the quartiles of those days, so
// all four are used, and the legend gives each its range.
TEST(HtmlReport, HeatMapLevelsFromTheDaysWithMessages) {
  std::vector<DayTotal> days;
  const int32_t first = day_number_from(2026, 3, 1);
  for (int32_t i = 0; i < 40; ++i) days.push_back({first + 2 * i, i + 1});
  // One very busy day does not push the others into the lowest level.
  days.push_back({first + 100, 5000});
  Statistics statistics;
  const std::string page = html_report(report_model(statistics, {}, CalendarDate(), true, days));
  EXPECT_EQ(testing::count_of(page, "<rect class=q"), 365);
  int levels_used = 0;
  for (int level = 1; level <= 4; ++level) {
    const int cells = testing::count_of(page, "<rect class=q" + std::to_string(level) + " ");
    EXPECT_GE(cells, 10) << "level " << level;
    levels_used += cells > 0 ? 1 : 0;
  }
  EXPECT_EQ(levels_used, 4);
  EXPECT_EQ(testing::count_of(page, "<rect class=q0 "), 365 - 41);
  EXPECT_NE(page.find("<rect class=q1 x=151 y=16><title>2026-03-01 Sun: 1</title>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<title>2026-06-09 Tue: 5,000</title>"), std::string::npos);
  EXPECT_NE(page.find("Less<span><span class=\"key q0\"></span>0</span><span><span class=\"key "
                      "q1\"></span>1&#8211;11</span><span><span class=\"key q2\"></span>12&#8211;"
                      "21</span><span><span class=\"key q3\"></span>22&#8211;31</span><span><span "
                      "class=\"key q4\"></span>32&#8211;5,000</span>"),
            std::string::npos)
      << part_of(page, "<p class=\"legend\">", "</p>");
  // The weekday rows are labelled Sun, Mon, Wed and Fri; Sunday stands out.
  EXPECT_NE(page.find("<text x=\"0\" y=\"26\" class=\"sun\">Sun</text><text x=\"0\" y=\"39\">Mon"
                      "</text><text x=\"0\" y=\"65\">Wed</text><text x=\"0\" y=\"91\">Fri</text>"),
            std::string::npos);
}

// Three days of 1 message and one of 7: the three lower levels all end at
// 1, so the first names that count alone and the two others no day
// reaches are left out.
TEST(HtmlReport, HeatLegendOfFewCounts) {
  const int32_t first = day_number_from(2026, 3, 1);
  const std::vector<DayTotal> days = {{first, 1}, {first + 1, 1}, {first + 2, 1}, {first + 3, 7}};
  Statistics statistics;
  const std::string page = html_report(report_model(statistics, {}, CalendarDate(), true, days));
  EXPECT_EQ(part_of(page, "<p class=\"legend\">", "</p>"),
            "<p class=\"legend\">Less<span><span class=\"key q0\"></span>0</span><span><span "
            "class=\"key q1\"></span>1</span><span><span class=\"key q4\"></span>2&#8211;7</span>"
            "<span class=\"end\">More</span>");
}

// The month bars carry a label under every January and under the first and
// the last month, centred under its bar, the first from the chart's left
// edge and the last to its right edge; the last one, too near the January
// before it, on a line of its own.
TEST(HtmlReport, MonthLabels) {
  const std::vector<DayTotal> days = {{day_number_from(2025, 11, 3), 4},
                                      {day_number_from(2026, 6, 1), 1},
                                      {day_number_from(2027, 2, 27), 2}};
  Statistics statistics;
  const std::string page = html_report(report_model(statistics, {}, CalendarDate(), true, days));
  const std::string chart = part_of(page, "id=\"month-chart\"", "</svg>");
  ASSERT_FALSE(chart.empty());
  EXPECT_EQ(testing::count_of(chart, "<rect class=\"bar mo\""), 2 + 12 + 2);
  std::vector<std::string> labels;
  for (const std::string& text : elements(chart, "<text x=", "</text>")) {
    if (text.find("-") != std::string::npos) labels.push_back(text);
  }
  ASSERT_EQ(labels.size(), 4u) << chart;
  EXPECT_NE(labels[0].find("x=\"0%\" y=\"191\" text-anchor=\"start\">2025-11<"), std::string::npos)
      << labels[0];
  // 16 bars of 12.5 px at the least: January 2026 is the third.
  EXPECT_NE(labels[1].find("x=\"15.625%\" y=\"204\" text-anchor=\"middle\">2026-01<"),
            std::string::npos)
      << labels[1];
  EXPECT_NE(labels[2].find("text-anchor=\"middle\">2027-01<"), std::string::npos) << labels[2];
  EXPECT_NE(labels[3].find("text-anchor=\"end\">2027-02<"), std::string::npos);
  EXPECT_NE(labels[3].find("y=\"" + std::to_string(210 - 34 + 15 + 13) + "\""), std::string::npos)
      << labels[3];
  EXPECT_NE(labels[2].find("y=\"" + std::to_string(210 - 34 + 15) + "\""), std::string::npos);
  EXPECT_NE(chart.find("<title>2025-12: 0 messages (0%)</title>"), std::string::npos);
  // Up to 25 months the bars take 200 px at the least, beside a scale of
  // one digit (19 px): they fit a phone.
  const std::string plot = part_of(page, "<h3>Messages per month</h3>", "id=\"month-chart\"");
  EXPECT_NE(plot.find("<div class=\"plot\" style=\"min-width:219px\">"), std::string::npos) << plot;
}

// Counts of two digits over 24 months of 8 px: on a phone only the largest
// bar's count stands over it (kept inside the chart), the others on a wide
// screen; on paper the table leaves out the months without messages.
TEST(HtmlReport, MonthCountsOnAPhoneAndOnPaper) {
  std::vector<DayTotal> days;
  for (int month = 1; month <= 12; ++month) {
    days.push_back({day_number_from(2025, static_cast<int16_t>(month), 10), 10 + month});
  }
  days.push_back({day_number_from(2026, 12, 1), 50});  // the largest, the last month
  Statistics statistics;
  const std::string page = html_report(report_model(statistics, {}, CalendarDate(), true, days));
  const std::string chart = part_of(page, "id=\"month-chart\"", "</svg>");
  EXPECT_EQ(testing::count_of(chart, "<text class=\"v w\""), 12) << chart;
  EXPECT_EQ(testing::count_of(chart, "<text class=\"v\""), 1) << chart;
  EXPECT_NE(chart.find("<text class=\"v\" x=\"100%\" y=\"14\" text-anchor=\"end\">50</text>"),
            std::string::npos)
      << chart;
  EXPECT_NE(page.find(".plot text.o,.plot text.w{display:none}"), std::string::npos);
  const std::string table = part_of(page, "<details><summary>Month as numbers", "</details>");
  EXPECT_EQ(testing::count_of(table, "<tr class=\"z\">"), 11) << table;
  EXPECT_EQ(testing::count_of(table, "<tr><td"), 13) << table;
  EXPECT_NE(page.find("tr.z{display:none}"), std::string::npos);
}

// A run without a counted message: one panel says so, no empty charts; an
// empty name or subject says so too.
TEST(HtmlReport, EmptyRunsAndEmptyNames) {
  Statistics none;
  const std::string empty = html_report(report_model(none, {}, CalendarDate(), false, {}));
  EXPECT_NE(empty.find("<section id=\"empty\">"), std::string::npos);
  EXPECT_NE(empty.find("The packets hold no messages"), std::string::npos);
  EXPECT_EQ(empty.find("<svg"), std::string::npos);
  EXPECT_EQ(empty.find("id=\"senders\""), std::string::npos);

  Statistics blank = small_statistics();
  blank.senders.tally_name("");
  blank.subjects.tally_name("");
  const std::string page = html_report(report_model(blank, {}, CalendarDate(), false, {}));
  EXPECT_EQ(page.find("id=\"empty\""), std::string::npos);
  EXPECT_NE(
      part_of(page, "id=\"senders\"", "</section>").find("<span class=\"m\">(no name)</span>"),
      std::string::npos);
  EXPECT_NE(
      part_of(page, "id=\"subjects\"", "</section>").find("<span class=\"m\">(no subject)</span>"),
      std::string::npos);
  // The bar column is named for screen readers; each chart says what it shows.
  EXPECT_NE(page.find("<th><span class=\"vh\">Bar</span></th>"), std::string::npos);
  EXPECT_EQ(page.find("aria-label=\"bar chart\""), std::string::npos);
  EXPECT_NE(page.find("aria-label=\"Messages on each weekday, Sunday first\""), std::string::npos);
}

// Ranked lists show 25 rows and fold the rest, every row in the page.
TEST(HtmlReport, RankedListsFoldAfter25Rows) {
  Statistics statistics;
  statistics.message_total = 40;
  statistics.weekday_counts[0] = 40;
  for (int i = 0; i < 40; ++i) statistics.senders.tally_name("Sender " + std::to_string(i));
  const std::string page = html_report(report_model(statistics, {}, CalendarDate(), false, {}));
  const std::string senders = part_of(page, "<section id=\"senders\">", "</section>");
  const size_t fold = senders.find("<details><summary>15 more senders</summary>");
  ASSERT_NE(fold, std::string::npos) << senders;
  EXPECT_EQ(testing::count_of(senders.substr(0, fold), "<tr><td>"), 25);
  EXPECT_EQ(testing::count_of(senders.substr(fold), "<tr><td>"), 15);
  EXPECT_NE(senders.find("<tr><td>40<td>Sender 9<td>1<td>2.5%"), std::string::npos) << senders;

  // Exactly 25 rows: nothing to fold.
  Statistics just_enough;
  just_enough.message_total = 25;
  just_enough.weekday_counts[0] = 25;
  for (int i = 0; i < 25; ++i) just_enough.senders.tally_name("Sender " + std::to_string(i));
  const std::string whole = html_report(report_model(just_enough, {}, CalendarDate(), false, {}));
  EXPECT_EQ(part_of(whole, "<section id=\"senders\">", "</section>").find("<details>"),
            std::string::npos);
}

// Each chart has its scale: 0, the half and a round top above the tallest
// bar; counts stand over the bars only where every one fits.
TEST(HtmlReport, ChartsCarryTheirScale) {
  struct Case {
    int32_t busiest_hour;
    const char* top;
    const char* half;
  };
  const Case cases[] = {{3, "3", nullptr},  // small counts are their own top; 3 has no half
                        {10, "10", "5"},
                        {11, "12", "6"},
                        {261, "300", "150"},
                        {1671, "2,000", "1,000"},
                        {16663, "20,000", "10,000"},
                        {100000, "100,000", "50,000"}};
  for (const Case& c : cases) {
    Statistics statistics;
    statistics.message_total = c.busiest_hour + 1;
    statistics.hour_counts[20] = c.busiest_hour;
    statistics.hour_counts[3] = 1;
    statistics.weekday_counts[1] = c.busiest_hour + 1;
    const std::string page = html_report(report_model(statistics, {}, CalendarDate(), false, {}));
    const std::string hours = part_of(page, "<section id=\"hours\">", "</section>");
    const std::string axis = part_of(hours, "<svg class=\"axis\"", "</svg>");
    EXPECT_NE(axis.find(std::string(">") + c.top + "</text>"), std::string::npos) << axis;
    EXPECT_NE(axis.find(">0</text>"), std::string::npos) << axis;
    if (c.half != nullptr) {
      EXPECT_NE(axis.find(std::string(">") + c.half + "</text>"), std::string::npos) << axis;
    } else {
      EXPECT_EQ(testing::count_of(axis, "<text"), 2) << axis;
    }
    // The bars in the console's colours, and a line that says what they mean.
    EXPECT_EQ(testing::count_of(hours, "<rect class=\"bar c14\""), 1);
    // 1 message is 10% of 10, not more: blue; of 3 it is 33%: green.
    EXPECT_EQ(testing::count_of(hours, "<rect class=\"bar c1\""), c.busiest_hour >= 10 ? 23 : 22);
    EXPECT_NE(hours.find("console:<span class=\"nw\"><span class=\"key c1\"></span>up to 10%</span>"
                         "<span class=\"nw\"><span class=\"key c9\"></span>over 10%</span>"),
              std::string::npos);
    // The weekday chart's one bar has room for its count.
    const std::string weekdays = part_of(page, "<section id=\"weekdays\">", "</section>");
    EXPECT_EQ(testing::count_of(weekdays, "<text class=\"v\""),
              page_number(c.busiest_hour + 1).size() * 7 <= 30 ? 1 : 0)
        << c.busiest_hour;
  }
}

// The colour a custom property of the page's style sheet holds in the
// block that begins at block ("#1d2126" as 0x1d2126).
uint32_t css_colour(const std::string& page, const std::string& block, const std::string& name) {
  const size_t start = page.find(block);
  const size_t at = page.find("--" + name + ":#", start);
  EXPECT_NE(at, std::string::npos) << name;
  return static_cast<uint32_t>(std::stoul(page.substr(at + name.size() + 4, 6), nullptr, 16));
}

double luminance(uint32_t rgb) {
  double sum = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    const double c = ((rgb >> (16 - 8 * i)) & 0xff) / 255.0;
    sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double contrast(uint32_t a, uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// In light and dark mode every bar stands 3:1 against its panel, as
// graphics need, and the heat map's lightest level 1.5:1 against an empty
// day.
TEST(HtmlReport, ColoursStandOut) {
  const std::string page = html_report(report_model(Statistics(), {}, CalendarDate(), false, {}));
  for (const char* mode : {":root{", "(prefers-color-scheme:dark){:root{"}) {
    const uint32_t panel = css_colour(page, mode, "panel");
    for (const char* bar : {"c1", "c9", "c2", "c10", "c14", "bar"}) {
      EXPECT_GE(contrast(css_colour(page, mode, bar), panel), 3.0) << mode << " " << bar;
    }
    EXPECT_GE(contrast(css_colour(page, mode, "q1"), css_colour(page, mode, "q0")), 1.5) << mode;
  }
}

// The same store on the page: a line for each thing left out.
TEST(HtmlReport, WhatTheStoreLeavesOutIsSaid) {
  const std::string page = html_report(model_of_a_store_left_out_in_part());
  EXPECT_EQ(testing::count_of(page, "<svg class=\"year\""), 40);
  EXPECT_NE(page.find("<p class=\"sub\" id=\"not-valid\">2 records of the date store hold no "
                      "day that a message could have been written on (a count below 1, or a day "
                      "number no header date gives): a damaged file; they are not drawn.</p>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<p class=\"sub\" id=\"earlier-years\">The calendar shows the last 40 "
                      "years that hold days; the 5 days of 1960 to 1964 (10 messages) are not "
                      "drawn.</p>"),
            std::string::npos);
  EXPECT_EQ(
      testing::count_of(part_of(page, "<table id=\"outside-calendar\">", "</table>"), "<tr><td"),
      100);
  EXPECT_NE(page.find("3 more days outside the calendar (3 messages) are not listed."),
            std::string::npos);
  // The days of the store, each counted once.
  EXPECT_NE(page.find("<b>148</b>days in the date store"), std::string::npos);
}

// The conversations: the writers' table and at most 50 threads, 25 of them
// in view; a run without a thread says so.
TEST(HtmlReport, ConversationsSection) {
  const std::string small =
      html_report(report_model(small_statistics(), small_packets(), CalendarDate(), false, {}));
  const std::string section = part_of(small, "<section id=\"conversations\">", "</section>");
  EXPECT_NE(section.find("<tr><td class=\"t\">bob<td class=\"n\" data-l=\"Messages\">2"
                         "<td class=\"n\" data-l=\"Originals\">1<td class=\"n\" "
                         "data-l=\"Replies\">1<td class=\"n\" data-l=\"Received\">1"
                         "<td class=\"n\" data-l=\"KB\">0.3\n"),
            std::string::npos)
      << section;
  EXPECT_NE(section.find("<td class=\"t\">Hello &quot;world&quot;<td class=\"n\" "
                         "data-l=\"Conference\">0<td class=\"n\" data-l=\"Messages\">3"),
            std::string::npos)
      << section;
  // One day is written once.
  EXPECT_NE(section.find("<span class=\"nw\">1994-05-03</span>\n"), std::string::npos) << section;

  // The page of messages by one writer on one subject, message n answering
  // message n - 1 where answers(n).
  const auto page_of = [](uint32_t messages, const std::function<bool(uint32_t)>& answers) {
    Statistics statistics;
    statistics.message_total = static_cast<int32_t>(messages);
    statistics.weekday_counts[0] = statistics.message_total;
    statistics.conversations.start_packet("X");
    statistics.conversations.start_conference(1);
    const int32_t writer = statistics.senders.tally_name("Writer");
    const int32_t subject = statistics.subjects.tally_name("Topic");
    for (uint32_t number = 1; number <= messages; ++number) {
      char field[16], reference[16];  // the header's 7 and 8 bytes, and more readable
      std::snprintf(field, sizeof field, "%-7u", number);
      std::snprintf(reference, sizeof reference, "%-8u", answers(number) ? number - 1 : 0);
      statistics.conversations.count(
          ConversationMessage{field, reference, writer, subject, 2461000, 1});
    }
    return html_report(report_model(statistics, {}, CalendarDate(), false, {}));
  };
  // 60 threads of two: each odd number answered by the next.
  const std::string page = page_of(120, [](uint32_t n) { return n % 2 == 0; });
  const std::string threads = part_of(page, "<table class=\"talk threads\">", "</section>");
  const size_t fold = threads.find("<details><summary>25 more threads</summary>");
  ASSERT_NE(fold, std::string::npos) << threads;
  EXPECT_EQ(testing::count_of(threads, "<tr><td"), 50);
  EXPECT_NE(threads.find("The 50 longest of 60 threads."), std::string::npos) << threads;

  EXPECT_NE(page_of(1, [](uint32_t) { return false; })
                .find("No message answers another message of the run."),
            std::string::npos);
}

}  // namespace
}  // namespace brental
