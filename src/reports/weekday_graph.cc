/*
 * Turns the weekday counts and the stored days into styled lines, which the show functions hand to
 * the pager together with the console's current attribute. Each builder finds its largest count
 * first, because every bar is scaled to it, so all lines exist before the pager gets them.
 */
#include "reports/weekday_graph.h"

#include <algorithm>

#include "reports/report_format.h"
#include "util/calendar_date.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The busiest weekday gets 59 stars, the busiest calendar day 60.
constexpr int kWeekdayBarWidth = 59;
constexpr int kDayBarWidth = 60;
// The first screen of days holds 20 lines, every later one 21.
constexpr size_t kDaysPerScreen = 21;

constexpr int kSundayColour = 13;
constexpr int kWeekdayColour = 12;

}  // namespace

std::vector<StyledLine> weekday_graph_lines(const Statistics& statistics, int attribute) {
  // The array has seven elements, so max_element always points at one and can be dereferenced.
  const int32_t largest = std::max(
      0, *std::max_element(statistics.weekday_counts.begin(), statistics.weekday_counts.end()));
  LineBuilder lines(attribute);
  lines.text("Write Graph (day) :\r\n").end_line();
  for (size_t day = 0; day < 7; ++day) {
    const int32_t count = statistics.weekday_counts[day];
    lines.colour(15).text(string_printf("%-9s ", weekday_names[day]));
    // The share is of all headers read, those before the cut-off too, and is truncated, so the
    // seven may add up to less than 100.
    lines.marked(
        kCurrentAttribute, 7,
        string_printf("%3d,%3d%% ~:~", count, scaled(count, 100, statistics.message_total)));
    lines.colour(4).bar(stars(scaled(count, kWeekdayBarWidth, largest))).end_line();
  }
  return lines.take();
}

std::vector<StyledLine> daily_count_lines(const std::vector<DayCount>& day_table, int attribute) {
  // Starts at 0: a table whose counts are all 0 (a damaged file) draws no
  // bars rather than dividing by zero.
  int32_t largest = 0;
  for (const DayCount& record : day_table) largest = std::max(largest, record.count);

  LineBuilder lines(attribute);
  lines.colour(7).text("Number of letters written on each day:\r\n");
  for (size_t i = 0; i < day_table.size(); ++i) {
    const DayCount& record = day_table[i];
    // True at i = 20 and i = 41, that is before the 21st and the 42nd line.
    if (i % kDaysPerScreen == kDaysPerScreen - 1) lines.pause_here();
    const CalendarDate date(record.day_number);
    const YearMonthDay ymd = date.year_month_day();
    lines.colour(date.weekday() == 0 ? kSundayColour : kWeekdayColour);
    lines.text(string_printf("%02d.%02d.%02d :", ymd.year, ymd.month, ymd.day));
    lines.colour(3).text(string_printf(" %3d ", record.count));
    // With a largest count of 200, a day of 50 gets 50 * 60 / 200 = 15 stars; a day of 3 gets
    // none, though its count is still printed.
    lines.colour(2).bar(stars(scaled(record.count, kDayBarWidth, largest))).end_line();
  }
  lines.colour(7).text(string_printf("[Total: %zu days logged]      ", day_table.size()));
  return lines.take();
}

void show_weekday_graph(Pager& pager, const Statistics& statistics) {
  pager.show(weekday_graph_lines(statistics, pager.console().attribute()));
}

void show_daily_counts(Pager& pager, const std::vector<DayCount>& day_table) {
  pager.show(daily_count_lines(day_table, pager.console().attribute()));
}

}  // namespace brental
