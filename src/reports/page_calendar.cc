#include "reports/page_calendar.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "reports/page_charts.h"
#include "reports/page_text.h"
#include "util/calendar_date.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The days of the store that the calendar draws (1900 to 2200, the years
// that store_days keeps), and the years that hold them, ascending.
struct DrawnDays {
  std::map<int32_t, int64_t> counts;
  std::vector<int> years;
};

DrawnDays drawn_days(const StoreDays& store) {
  DrawnDays drawn;
  for (const ShownDay& day : store.days) {
    if (!in_drawn_calendar(day.day_number)) continue;
    drawn.counts.emplace(day.day_number, day.messages);
    const int year = checked_date(day.day_number).year;
    if (drawn.years.empty() || drawn.years.back() != year) drawn.years.push_back(year);
  }
  return drawn;
}

// Years without any day stand as one marker, so that the page grows with
// the days of the store, never with the span they cover.
void gap_marker(std::string& out, int missing) {
  out += string_printf("<p class=\"gap\">&#8942; %d year%s without messages &#8942;</p>\n", missing,
                       missing == 1 ? "" : "s");
}

// The heat map's levels come from the days with messages, as quartiles:
// a quarter of them each, whatever the largest day. upper[k] is the
// largest count of level k + 1.
struct HeatLevels {
  std::array<int64_t, 4> upper{};
  int level(int64_t count) const {
    if (count <= 0) return 0;
    for (int k = 0; k < 3; ++k) {
      if (count <= upper[static_cast<size_t>(k)]) return k + 1;
    }
    return 4;
  }
};

HeatLevels heat_levels(const DrawnDays& drawn) {
  std::vector<int64_t> counts;
  for (const auto& [day, count] : drawn.counts) {
    if (count > 0) counts.push_back(count);
  }
  std::sort(counts.begin(), counts.end());
  HeatLevels levels;
  if (counts.empty()) return levels;
  for (size_t k = 0; k < 4; ++k) {
    // Nearest rank: the smallest count that at least (k + 1) quarters of the
    // days reach.
    levels.upper[k] = counts[((k + 1) * counts.size() + 3) / 4 - 1];
  }
  return levels;
}

// "Less ■ 0 ■ 1-10 ... More", each level with the counts it stands for.
void heat_legend(std::string& out, const HeatLevels& levels) {
  out += "<p class=\"legend\">Less<span><span class=\"key q0\"></span>0</span>";
  int64_t from = 1;
  for (size_t k = 0; k < 4; ++k) {
    const int64_t to = levels.upper[k];
    if (to < from) continue;  // a level that no day reaches
    out += string_printf("<span><span class=\"key q%zu\"></span>%s</span>", k + 1,
                         from == to ? page_number(to).c_str()
                                    : (page_number(from) + "&#8211;" + page_number(to)).c_str());
    from = to + 1;
  }
  out += "<span class=\"end\">More</span></p>\n";
}

// One row of weeks a year, like a contributions graph: a column a week,
// Sunday on top; every day of each year that holds days, none of the years
// between.
void heat_map(std::string& out, const DrawnDays& drawn, const HeatLevels& levels) {
  constexpr int kCell = 13, kLeft = 34, kTop = 16;
  out += "<div class=\"chart\">\n";
  for (size_t i = 0; i < drawn.years.size(); ++i) {
    const int year = drawn.years[i];
    if (i > 0 && year - drawn.years[i - 1] > 1) gap_marker(out, year - drawn.years[i - 1] - 1);
    const int32_t january_first = day_number_from(static_cast<int16_t>(year), 1, 1);
    const int32_t next_year = day_number_from(static_cast<int16_t>(year + 1), 1, 1);
    const int offset = CalendarDate(january_first).weekday();
    const int weeks = (next_year - january_first + offset + 6) / 7;
    const int width = kLeft + weeks * kCell;
    out += string_printf(
        "<svg class=\"year\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\" role=\"img\" "
        "aria-label=\"Messages on each day of %d\">\n<text x=\"0\" y=\"%d\" class=\"v\">%d</text>",
        width, kTop + 7 * kCell, width, kTop + 7 * kCell, year, kTop - 4, year);
    for (int weekday : {0, 1, 3, 5}) {
      out += string_printf("<text x=\"0\" y=\"%d\"%s>%.3s</text>", kTop + weekday * kCell + 10,
                           weekday == 0 ? " class=\"sun\"" : "", weekday_names[weekday]);
    }
    for (int month = 1; month <= 12; ++month) {
      const int32_t day =
          day_number_from(static_cast<int16_t>(year), static_cast<int16_t>(month), 1);
      out += string_printf("<text x=\"%d\" y=\"%d\">%.3s</text>",
                           kLeft + (day - january_first + offset) / 7 * kCell, kTop - 4,
                           month_names[month]);
    }
    out += "\n";
    for (int32_t day = january_first; day < next_year; ++day) {
      const auto it = drawn.counts.find(day);
      const int64_t count = it == drawn.counts.end() ? 0 : it->second;
      const int weekday = CalendarDate(day).weekday();
      // Thousands of cells: short attributes without quotes.
      out += string_printf("<rect class=q%d x=%d y=%d><title>%s %.3s: %s</title></rect>\n",
                           levels.level(count), kLeft + (day - january_first + offset) / 7 * kCell,
                           kTop + weekday * kCell, iso_date(day).c_str(), weekday_names[weekday],
                           page_number(count).c_str());
    }
    out += "</svg>\n";
  }
  out += "</div>\n";
  heat_legend(out, levels);
}

// Messages per month, in the years that hold days, from the first month
// with messages to the last; a label under every January, the first and
// the last month, and the first after a gap.
void month_chart(std::string& out, const DrawnDays& drawn) {
  std::map<int64_t, int64_t> per_month;  // year * 12 + month - 1
  int64_t total = 0;
  for (const auto& [day_number, count] : drawn.counts) {
    const CheckedDate date = checked_date(day_number);
    per_month[int64_t{date.year} * 12 + date.month - 1] += count;
    total += count;
  }
  const int64_t first = per_month.begin()->first, last = per_month.rbegin()->first;
  std::vector<Bar> months;
  for (size_t i = 0; i < drawn.years.size(); ++i) {
    const int year = drawn.years[i];
    if (i > 0 && year - drawn.years[i - 1] > 1) {
      months.push_back(Bar{"&#8942;", 0, "gap", "", true});
    }
    for (int64_t m = std::max<int64_t>(first, int64_t{year} * 12);
         m <= std::min<int64_t>(last, int64_t{year} * 12 + 11); ++m) {
      const auto it = per_month.find(m);
      const int64_t count = it == per_month.end() ? 0 : it->second;
      const std::string label = string_printf("%04d-%02d", year, static_cast<int>(m % 12) + 1);
      const bool labelled =
          m % 12 == 0 || m == first || m == last || (!months.empty() && months.back().gap);
      months.push_back(Bar{labelled ? label : std::string(), count, "mo", label});
    }
  }
  out += "<h3>Messages per month</h3>\n";
  // 8 px a month at the least, so that two years fit a phone; 14 on a
  // wide screen, room for the counts.
  const int bars = static_cast<int>(months.size());
  vertical_bars(out,
                ChartShape{"month-chart", "Messages in each month of the date store",
                           std::max(200, 8 * bars), 210, true, std::max(420, 14 * bars)},
                months, total);
  // On paper a month without messages is left out of the table: years of
  // them would fill pages.
  numbers_table(out, "Month", months, total, false);
}

// Days that no calendar of these years holds (a damaged store, a header
// dated 9999): listed with their numbers, never drawn.
void outside_calendar_table(std::string& out, const StoreDays& store) {
  std::string rows;
  size_t listed = 0;
  for (const ShownDay& day : store.days) {
    if (in_drawn_calendar(day.day_number)) continue;
    rows += string_printf(
        "<tr><td class=\"d\">%s</td><td class=\"n\">%d</td><td class=\"n\">%s</td></tr>\n",
        iso_date(day.day_number).c_str(), day.day_number, page_number(day.messages).c_str());
    ++listed;
  }
  if (listed == 0) return;
  out += string_printf(
      "<h3>Days outside the calendar</h3>\n<p class=\"sub\">%zu %s of the date store %s outside "
      "the years 1900 to 2200 and %s not drawn above.</p>\n<table id=\"outside-calendar\">"
      "<thead><tr><th>Date</th><th class=\"n\">Day number</th><th class=\"n\">Messages</th>"
      "</tr></thead><tbody>\n",
      listed, listed == 1 ? "day" : "days", listed == 1 ? "lies" : "lie",
      listed == 1 ? "is" : "are");
  out += rows + "</tbody></table>\n";
  if (store.outside_not_listed.days > 0) {
    out +=
        string_printf("<p class=\"note\">%s more %s outside the calendar (%s) %s not listed.</p>\n",
                      page_number(static_cast<int64_t>(store.outside_not_listed.days)).c_str(),
                      store.outside_not_listed.days == 1 ? "day" : "days",
                      messages_text(store.outside_not_listed.messages).c_str(),
                      store.outside_not_listed.days == 1 ? "is" : "are");
  }
}

// What the store holds that is not drawn, a line each: the records of a
// damaged file, and the years before those drawn.
void left_out_lines(std::string& out, const StoreDays& store) {
  if (store.records_not_valid > 0) {
    out += string_printf(
        "<p class=\"sub\" id=\"not-valid\">%s %s of the date store %s no day that a message "
        "could have been written on (a count below 1, or a day number no header date gives): "
        "a damaged file; %s not drawn.</p>\n",
        page_number(static_cast<int64_t>(store.records_not_valid)).c_str(),
        store.records_not_valid == 1 ? "record" : "records",
        store.records_not_valid == 1 ? "holds" : "hold",
        store.records_not_valid == 1 ? "it is" : "they are");
  }
  if (store.earlier_years.days > 0) {
    out += string_printf(
        "<p class=\"sub\" id=\"earlier-years\">The calendar shows the last %zu years that hold "
        "days; the %s days of %d to %d (%s) are not drawn.</p>\n",
        kDrawnYears, page_number(static_cast<int64_t>(store.earlier_years.days)).c_str(),
        store.first_year_left_out, store.last_year_left_out,
        messages_text(store.earlier_years.messages).c_str());
  }
}

}  // namespace

void calendar_section(std::string& out, const ReportModel& model) {
  if (!model.count_it_mode) return;
  open_section(out, "days", "Messages on each day (date store)");
  const StoreDays& store = model.store;
  left_out_lines(out, store);
  if (store.days.empty()) {
    if (store.records_not_valid == 0) {
      out += "<p class=\"sub\">The date store holds no days yet.</p>\n";
    }
    out += "</section>\n";
    return;
  }
  const DrawnDays drawn = drawn_days(store);
  if (!drawn.counts.empty()) {
    heat_map(out, drawn, heat_levels(drawn));
    month_chart(out, drawn);
  }
  outside_calendar_table(out, store);
  out += "</section>\n";
}

}  // namespace brental
