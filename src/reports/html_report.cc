#include "reports/html_report.h"

#include <algorithm>
#include <map>

#include "reports/report_format.h"
#include "reports/weekday_graph.h"
#include "util/cp437.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

constexpr const char* kStyle = R"css(
:root{color-scheme:light dark;--bg:#fbfbf8;--fg:#1d2126;--muted:#5e6670;--rule:#d8dbd3;
--panel:#ffffff;--c1:#2b4fb8;--c9:#4f8ff0;--c2:#2c8a3c;--c10:#4cc05a;--c14:#d8a80b;--red:#c0392b;
--q0:#ebedf0;--q1:#b7e2c0;--q2:#6cc383;--q3:#2f9e4f;--q4:#19642f;--bar:#3b7dd8}
@media (prefers-color-scheme:dark){:root{--bg:#15181c;--fg:#e6e6e0;--muted:#9aa3ad;
--rule:#343a41;--panel:#1d2126;--c1:#5a7de0;--c9:#7fb0ff;--c2:#4caf5e;--c10:#7ee08a;
--c14:#f2c94c;--red:#ef6f5e;--q0:#262b31;--q1:#1f4f2c;--q2:#2c7a41;--q3:#44ad60;--q4:#7fe09a;
--bar:#6aa3f5}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--fg);
font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
main{max-width:1180px;margin:0 auto;padding:28px 24px 48px}
h1{font-size:26px;margin:0 0 4px}h2{font-size:18px;margin:0 0 12px}
.sub{color:var(--muted);margin:0 0 20px}
section{background:var(--panel);border:1px solid var(--rule);border-radius:10px;
padding:18px 20px;margin:0 0 18px;break-inside:avoid}
.grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(340px,1fr));gap:18px}
.grid section{margin:0}
table{border-collapse:collapse;width:100%}
th,td{text-align:left;padding:3px 8px;border-bottom:1px solid var(--rule);vertical-align:middle}
th{color:var(--muted);font-weight:600;font-size:13px}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
.names td:nth-child(1),.names td:nth-child(3),.names td:nth-child(4){text-align:right;
font-variant-numeric:tabular-nums;white-space:nowrap}
.names td:nth-child(2),.ranked td.t{white-space:pre;font-family:ui-monospace,"DejaVu Sans Mono",monospace;
font-size:13px}
.names td:nth-child(5),.conferences td:nth-child(7){width:34%}
.ranked i{display:block;height:10px;border-radius:3px;background:var(--bar)}
.facts{display:flex;flex-wrap:wrap;gap:10px 28px;margin:14px 0 0}
.facts div{font-size:13px;color:var(--muted)}.facts b{display:block;font-size:22px;color:var(--fg)}
svg{display:block;max-width:100%;height:auto}
svg text{fill:var(--muted);font-size:11px}
.c1{fill:var(--c1)}.c9{fill:var(--c9)}.c2{fill:var(--c2)}.c10{fill:var(--c10)}.c14{fill:var(--c14)}
.wd{fill:var(--red)}.mo{fill:var(--bar)}.gap{fill:none}p.gap{color:var(--muted);margin:2px 0}
.q0{fill:var(--q0)}.q1{fill:var(--q1)}.q2{fill:var(--q2)}.q3{fill:var(--q3)}.q4{fill:var(--q4)}
svg.year rect{width:11px;height:11px;rx:2px}
.s0{fill:var(--q0)}.s1{fill:var(--q1)}.s2{fill:var(--q2)}.s3{fill:var(--q3)}.s4{fill:var(--q4)}
.s0,.s1,.s2,.s3,.s4{stroke:var(--red);stroke-width:1}
details{margin-top:10px}summary{cursor:pointer;color:var(--muted);font-size:13px}
.scroll{overflow-x:auto}
footer{color:var(--muted);font-size:12px;text-align:center}
@media print{body{background:#fff;color:#000}main{max-width:none;padding:0}
section{border:1px solid #999;break-inside:avoid}details{display:none}.scroll{overflow:visible}}
)css";

// The console's bar colours by the share of the largest hour.
const char* hour_bar_class(int32_t percent) {
  if (percent > 80) return "c14";
  if (percent > 50) return "c10";
  if (percent > 25) return "c2";
  if (percent > 10) return "c9";
  return "c1";
}

std::string percent_of(int64_t count, int64_t total) {
  return std::to_string(scaled(count, 100, total)) + "%";
}

void open_section(std::string& out, const char* id, const std::string& title) {
  out += string_printf("<section id=\"%s\">\n<h2>%s</h2>\n", id, title.c_str());
}

// Vertical bars with a label under each; every bar's numbers in its title.
struct Bar {
  std::string label;  // under the bar, plain ASCII; may be empty
  int64_t count;
  std::string css_class;
  std::string title;
  std::string row;   // in the table of numbers, when not the label
  bool gap = false;  // stands for a stretch left out; not in the table
};

// Labels stand centred under their bars, or from the bar's left edge on
// (labels_from_left) when they are wider than a bar.
void vertical_bars(std::string& out, const char* id, const std::vector<Bar>& bars, int width,
                   int height, bool labels_from_left = false) {
  if (bars.empty()) return;
  int64_t largest = 0;
  for (const Bar& bar : bars) largest = std::max(largest, bar.count);
  const int step = width / static_cast<int>(bars.size());
  const int chart = height - 20;
  out += string_printf(
      "<svg id=\"%s\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\" role=\"img\" "
      "aria-label=\"bar chart\">\n",
      id, width, height, width, height);
  for (size_t i = 0; i < bars.size(); ++i) {
    const int bar_height = scaled(bars[i].count, chart, largest);
    const int x = static_cast<int>(i) * step;
    out += string_printf(
        "<rect class=\"bar %s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"><title>%s</title>"
        "</rect><text x=\"%d\" y=\"%d\" text-anchor=\"%s\">%s</text>\n",
        bars[i].css_class.c_str(), x + 2, chart - bar_height, step - 4, bar_height,
        bars[i].title.c_str(), labels_from_left ? x + 2 : x + step / 2, height - 5,
        labels_from_left ? "start" : "middle", bars[i].label.c_str());
  }
  out += "</svg>\n";
}

// The numbers of a chart as a table, folded away.
void numbers_table(std::string& out, const char* what, const std::vector<Bar>& bars,
                   int64_t total) {
  out += string_printf(
      "<details><summary>%s as numbers</summary><table><thead><tr><th>%s</th>"
      "<th class=\"n\">Messages</th><th class=\"n\">Share</th></tr></thead><tbody>\n",
      what, what);
  for (const Bar& bar : bars) {
    if (bar.gap) continue;
    out += string_printf("<tr><td>%s</td><td class=\"n\">%lld</td><td class=\"n\">%s</td></tr>\n",
                         (bar.row.empty() ? bar.label : bar.row).c_str(),
                         static_cast<long long>(bar.count), percent_of(bar.count, total).c_str());
  }
  out += "</tbody></table></details>\n";
}

void ranked_table(std::string& out, const char* id, const char* title, const char* noun,
                  const std::vector<NameTally>& entries, int64_t total) {
  open_section(out, id, title);
  int32_t largest = 0;
  for (const NameTally& entry : entries) largest = std::max(largest, entry.count);
  out += string_printf(
      "<table class=\"ranked names\"><thead><tr><th class=\"n\">#</th><th>%s</th>"
      "<th class=\"n\">Messages</th><th class=\"n\">Share</th><th></th></tr></thead><tbody>\n",
      noun);
  for (size_t i = 0; i < entries.size(); ++i) {
    const NameTally& entry = entries[i];
    // A list may hold thousands of names: the end tags that HTML lets go
    // are left out, and the cells' classes come from their column.
    out += string_printf("<tr><td>%zu<td>%s<td>%d<td>%s<td><i style=width:%d%%></i>\n", i + 1,
                         html_text(entry.name).c_str(), entry.count,
                         percent_of(entry.count, total).c_str(), scaled(entry.count, 100, largest));
  }
  out += "</tbody></table>\n</section>\n";
}

// A table's rows, the first `shown` of them in view and the rest folded
// below in a table of their own that says how many it holds.
void folded_rows(std::string& out, const std::string& table_head,
                 const std::vector<std::string>& rows, size_t shown, const char* noun) {
  out += table_head;
  for (size_t i = 0; i < rows.size() && i < shown; ++i) out += rows[i];
  out += "</tbody></table>\n";
  if (rows.size() <= shown) return;
  out += string_printf("<details><summary>%zu more %s</summary>", rows.size() - shown, noun);
  out += table_head;
  for (size_t i = shown; i < rows.size(); ++i) out += rows[i];
  out += "</tbody></table></details>\n";
}

void conferences_section(std::string& out, const ReportModel& model) {
  open_section(out, "conferences", "Messages by conference");
  if (model.conferences.empty()) {
    out += "<p class=\"sub\">No conference held a message.</p>\n</section>\n";
    return;
  }
  int32_t largest = 0;
  for (const ConferenceCount& conference : model.conferences) {
    largest = std::max(largest, conference.messages_counted);
  }
  const std::string head =
      "<table class=\"ranked conferences\"><thead><tr><th class=\"n\">#</th>"
      "<th class=\"n\">Number</th><th>Conference</th><th class=\"n\">Read</th>"
      "<th class=\"n\">Counted</th><th class=\"n\">Share</th><th></th></tr></thead><tbody>\n";
  std::vector<std::string> rows;
  for (const ConferenceCount& conference : model.conferences) {
    rows.push_back(
        string_printf("<tr><td class=\"n\">%zu</td><td class=\"n\">%d</td><td class=\"t\">%s</td>"
                      "<td class=\"n\">%d</td><td class=\"n\">%d</td><td class=\"n\">%s</td>"
                      "<td><i style=width:%d%%></i></td></tr>\n",
                      rows.size() + 1, conference.number, html_text(conference.name).c_str(),
                      conference.messages_read, conference.messages_counted,
                      percent_of(conference.messages_counted, model.messages_counted).c_str(),
                      scaled(conference.messages_counted, 100, largest)));
  }
  folded_rows(out, head, rows, 30, "conferences");
  out += "</section>\n";
}

void packets_section(std::string& out, const ReportModel& model) {
  out +=
      "<table id=\"packets\"><thead><tr><th>Packet</th><th>BBS</th><th>Date</th>"
      "<th>Time</th><th>User</th></tr></thead><tbody>\n";
  for (const PacketSummary& packet : model.packets) {
    out += "<tr><td>" + html_text(packet.file_name) + "</td><td>" + html_text(packet.bbs_name) +
           "</td><td>" + html_text(packet.date) + "</td><td>" + html_text(packet.time) +
           "</td><td>" + html_text(packet.user) + "</td></tr>\n";
  }
  out += "</tbody></table>\n<div class=\"facts\">";
  out += string_printf("<div><b>%d</b>messages read</div><div><b>%d</b>messages counted</div>",
                       model.messages_read, model.messages_counted);
  if (model.has_cutoff) {
    out += "<div><b>" + iso_date(model.cutoff.day_number()) + "</b>counted from</div>";
  }
  if (model.count_it_mode) {
    out += string_printf("<div><b>%zu</b>days in the date store</div>", model.days.size());
  }
  out += "</div>\n";
}

void hours_section(std::string& out, const ReportModel& model) {
  int64_t largest = 0;
  for (int32_t count : model.hours) largest = std::max<int64_t>(largest, count);
  std::vector<Bar> bars;
  for (int hour = 0; hour < 24; ++hour) {
    const int32_t count = model.hours[static_cast<size_t>(hour)];
    bars.push_back(Bar{string_printf("%02d", hour), count,
                       hour_bar_class(scaled(count, 100, largest)),
                       string_printf("%02d-%02dh: %d messages (%s)", hour, (hour + 1) % 24, count,
                                     percent_of(count, model.messages_read).c_str()),
                       string_printf("%02d-%02dh", hour, (hour + 1) % 24)});
  }
  open_section(out, "hours", "Messages by hour of the day");
  vertical_bars(out, "hour-chart", bars, 960, 220);
  numbers_table(out, "Hour", bars, model.messages_read);
  out += "</section>\n";
}

void six_hours_and_weekdays(std::string& out, const ReportModel& model) {
  out += "<div class=\"grid\">\n";
  std::vector<Bar> blocks;
  static constexpr const char* kBlockClasses[4] = {"c14", "c2", "c9", "c2"};
  for (int block = 0; block < 4; ++block) {
    const int64_t sum = model.six_hour_blocks[static_cast<size_t>(block)];
    blocks.push_back(Bar{
        string_printf("%02d-%02dh", block * 6, block * 6 + 6), sum, kBlockClasses[block],
        string_printf("%02d-%02dh: %lld messages (%s)", block * 6, block * 6 + 6,
                      static_cast<long long>(sum), percent_of(sum, model.messages_read).c_str()),
        ""});
  }
  open_section(out, "six-hours", "Six-hour split");
  vertical_bars(out, "six-hour-chart", blocks, 420, 200);
  numbers_table(out, "Hours", blocks, model.messages_read);
  out += "</section>\n";
  std::vector<Bar> days;
  for (int day = 0; day < 7; ++day) {
    const int32_t count = model.weekdays[static_cast<size_t>(day)];
    days.push_back(Bar{std::string(weekday_names[day]).substr(0, 3), count, "wd",
                       string_printf("%s: %d messages (%s)", weekday_names[day], count,
                                     percent_of(count, model.messages_read).c_str()),
                       weekday_names[day]});
  }
  open_section(out, "weekdays", "Messages by weekday");
  vertical_bars(out, "weekday-chart", days, 420, 200);
  numbers_table(out, "Weekday", days, model.messages_read);
  out += "</section>\n</div>\n";
}

// The days of the store that the calendar draws (1900 to 2200), their
// counts summed by day, and the years that hold them, ascending.
struct DrawnDays {
  std::map<int32_t, int32_t> counts;
  std::vector<int32_t> years;
  int32_t largest = 0;
};

DrawnDays drawn_days(const ReportModel& model) {
  DrawnDays drawn;
  for (const DayTotal& day : model.days) {
    if (!in_drawn_calendar(day.day_number)) continue;
    int32_t& count = drawn.counts[day.day_number];
    count += day.count;
    drawn.largest = std::max(drawn.largest, count);
    const int32_t year = checked_date(day.day_number).year;
    if (drawn.years.empty() || drawn.years.back() != year) drawn.years.push_back(year);
  }
  return drawn;
}

// Years (or months) without any day stand as one marker, so that the page
// grows with the days of the store, never with the span they cover.
void gap_marker(std::string& out, int32_t missing, const char* unit) {
  out += string_printf("<p class=\"gap\">&#8942; %d %s%s without messages &#8942;</p>\n", missing,
                       unit, missing == 1 ? "" : "s");
}

// One row of weeks a year, like a contributions graph: a column a week,
// Sunday on top and marked; one cell a day from the store's first drawn
// day to its last, in the years that hold days only.
void heat_map(std::string& out, const DrawnDays& drawn) {
  const int32_t first = drawn.counts.begin()->first, last = drawn.counts.rbegin()->first;
  constexpr int kCell = 13, kLeft = 34, kTop = 16;
  out += "<div class=\"scroll\">\n";
  for (size_t i = 0; i < drawn.years.size(); ++i) {
    const int year = drawn.years[i];
    if (i > 0 && year - drawn.years[i - 1] > 1)
      gap_marker(out, year - drawn.years[i - 1] - 1, "year");
    const int32_t january_first = day_number_from(static_cast<int16_t>(year), 1, 1);
    const int32_t next_year = day_number_from(static_cast<int16_t>(year + 1), 1, 1);
    const int offset = CalendarDate(january_first).weekday();
    const int weeks = (next_year - january_first + offset + 6) / 7;
    out += string_printf(
        "<svg class=\"year\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\" role=\"img\" "
        "aria-label=\"messages of each day of %d\">\n<text x=\"0\" y=\"%d\">%d</text>"
        "<text x=\"0\" y=\"%d\">Sun</text>\n",
        kLeft + weeks * kCell, kTop + 7 * kCell, kLeft + weeks * kCell, kTop + 7 * kCell, year,
        kTop - 4, year, kTop + 10);
    for (int month = 1; month <= 12; ++month) {
      const int32_t day =
          day_number_from(static_cast<int16_t>(year), static_cast<int16_t>(month), 1);
      out += string_printf("<text x=\"%d\" y=\"%d\">%.3s</text>",
                           kLeft + (day - january_first + offset) / 7 * kCell, kTop - 4,
                           report_month_names[month]);
    }
    out += "\n";
    for (int32_t day = std::max(first, january_first); day < next_year && day <= last; ++day) {
      const auto it = drawn.counts.find(day);
      const int32_t count = it == drawn.counts.end() ? 0 : it->second;
      const int weekday = CalendarDate(day).weekday();
      const int level = count == 0 ? 0 : std::max(1, scaled(count, 4, drawn.largest));
      // Thousands of cells: short classes (q for weekdays, s for the
      // marked Sundays) and attributes without quotes.
      out += string_printf(
          "<rect class=%c%d x=%d y=%d><title>%s %.3s: %d</title></rect>\n",
          weekday == 0 ? 's' : 'q', level, kLeft + (day - january_first + offset) / 7 * kCell,
          kTop + weekday * kCell, iso_date(day).c_str(), weekday_names[weekday], count);
    }
    out += "</svg>\n";
  }
  out += "</div>\n";
}

// Messages per month, in the years that hold days, from the first month
// with messages to the last.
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
    const int32_t year = drawn.years[i];
    if (i > 0 && year - drawn.years[i - 1] > 1) {
      const int32_t missing = year - drawn.years[i - 1] - 1;
      months.push_back(Bar{
          "&#8942;", 0, "gap",
          string_printf("%d year%s without messages", missing, missing == 1 ? "" : "s"), "", true});
    }
    for (int64_t m = std::max<int64_t>(first, int64_t{year} * 12);
         m <= std::min<int64_t>(last, int64_t{year} * 12 + 11); ++m) {
      const auto it = per_month.find(m);
      const int64_t count = it == per_month.end() ? 0 : it->second;
      const std::string label = string_printf("%04d-%02d", year, static_cast<int>(m % 12) + 1);
      const bool first_after_gap = !months.empty() && months.back().gap;
      // A label under January, under the first month and after a gap.
      months.push_back(Bar{m % 12 == 0 || months.empty() || first_after_gap ? label : std::string(),
                           count, "mo", label + ": " + std::to_string(count) + " messages", label});
    }
  }
  out += "<h2>Messages per month</h2>\n";
  vertical_bars(out, "month-chart", months,
                std::max(480, std::min(4800, static_cast<int>(months.size()) * 14)), 200, true);
  numbers_table(out, "Month", months, total);
}

// Days that no calendar of these years holds (a damaged store, a header
// dated 9999): listed with their numbers, never drawn.
void outside_calendar_table(std::string& out, const ReportModel& model) {
  std::string rows;
  size_t listed = 0;
  for (const DayTotal& day : model.days) {
    if (in_drawn_calendar(day.day_number)) continue;
    rows += string_printf("<tr><td>%s</td><td class=\"n\">%d</td><td class=\"n\">%d</td></tr>\n",
                          iso_date(day.day_number).c_str(), day.day_number, day.count);
    ++listed;
  }
  if (listed == 0) return;
  out += string_printf(
      "<h2>Days outside the calendar</h2>\n<p class=\"sub\">%zu %s of the date store %s outside "
      "the years 1900 to 2200 and %s not drawn above.</p>\n<table id=\"outside-calendar\">"
      "<thead><tr><th>Date</th><th class=\"n\">Day number</th><th class=\"n\">Messages</th>"
      "</tr></thead><tbody>\n",
      listed, listed == 1 ? "day" : "days", listed == 1 ? "lies" : "lie",
      listed == 1 ? "is" : "are");
  out += rows + "</tbody></table>\n";
}

void days_section(std::string& out, const ReportModel& model) {
  if (!model.count_it_mode) return;
  open_section(out, "days", "Messages on each day (date store)");
  if (model.days.empty()) {
    out += "<p class=\"sub\">The date store holds no days yet.</p>\n</section>\n";
    return;
  }
  const DrawnDays drawn = drawn_days(model);
  if (!drawn.counts.empty()) {
    heat_map(out, drawn);
    month_chart(out, drawn);
  }
  outside_calendar_table(out, model);
  out += "</section>\n";
}

}  // namespace

std::string html_text(std::string_view cp437) {
  std::string utf8;
  append_cp437_glyphs(utf8, cp437);
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string html_report(const ReportModel& model) {
  std::string title = "Brental: ";
  title += model.packets.empty() ? std::string("statistics") : html_text(model.packets[0].bbs_name);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">\n<meta name=\"generator\" content=\"Brental 1.0\">\n<title>" +
      title + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<main>\n";
  out += "<h1>" + title + "</h1>\n<p class=\"sub\">Message statistics from the headers of " +
         std::to_string(model.packets.size()) +
         (model.packets.size() == 1 ? " QWK packet" : " QWK packets") + "</p>\n";
  open_section(out, "summary", "Packets read");
  packets_section(out, model);
  out += "</section>\n";
  hours_section(out, model);
  six_hours_and_weekdays(out, model);
  out += "<div class=\"grid\">\n";
  ranked_table(out, "senders", "Top senders", "Sender", model.senders, model.messages_read);
  ranked_table(out, "subjects", "Top subjects", "Subject", model.subjects, model.messages_read);
  out += "</div>\n";
  ranked_table(out, "receivers", "Top receivers", "Receiver", model.receivers, model.messages_read);
  conferences_section(out, model);
  days_section(out, model);
  out += "<footer>Written by Brental 1.0</footer>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace brental
