#include "reports/html_report.h"

#include <algorithm>
#include <map>

#include "reports/report_format.h"
#include "util/calendar_date.h"
#include "util/cp437.h"
#include "util/text_helpers.h"
#include "util/version.h"

namespace brental {
namespace {

// Paper is always printed in the light colours. Light mode darkens the console's yellow and light
// green so that every bar stands 3:1 against the panel; the heat map's lightest level stands 1.5:1
// against an empty day.
constexpr const char* kStyle = R"css(
:root{color-scheme:light dark;--bg:#fbfbf8;--fg:#1d2126;--muted:#5e6670;--rule:#d8dbd3;
--panel:#ffffff;--c1:#2b4fb8;--c9:#3a7fe0;--c2:#1f6e2c;--c10:#3b9a47;--c14:#a87b00;
--q0:#ebedf0;--q1:#8fd19e;--q2:#55b26a;--q3:#2a8a44;--q4:#145c2c;--bar:#3b7dd8}
@media screen and (prefers-color-scheme:dark){:root{--bg:#15181c;--fg:#e6e6e0;--muted:#9aa3ad;
--rule:#343a41;--panel:#1d2126;--c1:#5a7de0;--c9:#7fb0ff;--c2:#4caf5e;--c10:#7ee08a;
--c14:#f2c94c;--q0:#262b31;--q1:#1f5c34;--q2:#2c8a48;--q3:#46b463;--q4:#7fe09a;
--bar:#6aa3f5}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--fg);
font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
main{max-width:1180px;margin:0 auto;padding:28px 24px 48px}
h1{font-size:26px;margin:0 0 4px;overflow-wrap:anywhere}h2{font-size:18px;margin:0 0 12px}
h3{font-size:15px;margin:22px 0 8px}
.sub{color:var(--muted);margin:0 0 20px}
section{background:var(--panel);border:1px solid var(--rule);border-radius:10px;
padding:18px 20px;margin:0 0 18px;min-width:0}
.grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,max(420px,calc(50% - 9px))),1fr));gap:18px;
align-items:start;margin:0 0 18px}
.grid section{margin:0}
table{border-collapse:collapse;width:100%}
th,td{text-align:left;padding:3px 8px;border-bottom:1px solid var(--rule);vertical-align:middle;
overflow-wrap:anywhere}
th{color:var(--muted);font-weight:600;font-size:13px}
td.n,th.n,td.d{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
td.d{text-align:left}
.names td:nth-child(1),.names td:nth-child(3),.names td:nth-child(4){text-align:right;
font-variant-numeric:tabular-nums;white-space:nowrap}
.names td:nth-child(2),.ranked td.t{white-space:pre-wrap;
font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-size:13px}
.names td:nth-child(2),.conferences td:nth-child(3){width:45%}
.names td:nth-child(5),.conferences td:nth-child(7){width:25%}
.ranked i{display:block;height:10px;border-radius:3px;background:var(--bar)}
.m{color:var(--muted);font-style:italic;font-family:system-ui,sans-serif}
.vh{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap}
.facts{display:flex;flex-wrap:wrap;gap:10px 28px;margin:14px 0 0}
.facts div{font-size:13px;color:var(--muted)}.facts b{display:block;font-size:22px;color:var(--fg);
white-space:nowrap}
.note{font-size:13px;color:var(--muted);margin:8px 0 0}.note b{color:var(--fg)}
.chart{overflow-x:auto}
svg{display:block}
.plot{display:flex}.plot svg.bars{flex:1;min-width:0;overflow:visible}
svg text{fill:var(--muted);font-size:11px}
svg text.v{fill:var(--fg)}svg text.sun{fill:var(--fg);font-weight:600}
svg line{stroke:var(--rule);stroke-width:1}
.c1{fill:var(--c1)}.c9{fill:var(--c9)}.c2{fill:var(--c2)}.c10{fill:var(--c10)}.c14{fill:var(--c14)}
.mo,.wd{fill:var(--bar)}
.q0{fill:var(--q0)}.q1{fill:var(--q1)}.q2{fill:var(--q2)}.q3{fill:var(--q3)}.q4{fill:var(--q4)}
svg.year{max-width:none}svg.year rect{width:11px;height:11px;rx:2px}
.key{display:inline-block;width:11px;height:11px;border-radius:2px;vertical-align:-1px;
margin:0 4px 0 10px}
.key.c1{background:var(--c1)}.key.c9{background:var(--c9)}.key.c2{background:var(--c2)}
.key.c10{background:var(--c10)}.key.c14{background:var(--c14)}
.key.q0{background:var(--q0)}.key.q1{background:var(--q1)}.key.q2{background:var(--q2)}
.key.q3{background:var(--q3)}.key.q4{background:var(--q4)}
.nw{white-space:nowrap}.legend{font-size:13px;color:var(--muted);margin:6px 0 0;display:flex;flex-wrap:wrap;
gap:2px 0;align-items:center}.legend span{white-space:nowrap}.legend .end{margin-left:10px}
p.gap{color:var(--muted);margin:2px 0}
table.numbers{width:auto;min-width:min(100%,320px)}details{margin-top:10px}summary{cursor:pointer;color:var(--muted);font-size:13px}
footer{color:var(--muted);font-size:12px;text-align:center}
@media (max-width:600px){main{padding:16px 10px 32px}
.names td:nth-child(2){width:50%}.names td:nth-child(5){width:12%}
.conferences tr>:nth-child(1),.conferences tr>:nth-child(7){display:none}section{padding:14px 12px}
h1{font-size:22px}th,td{padding:3px 5px}.plot text.o{display:none}
#packets thead{display:none}#packets tr{display:block;padding:6px 0;border-bottom:1px solid var(--rule)}
#packets td{display:block;border:0;padding:1px 0}#packets td::before{content:attr(data-l);
display:inline-block;min-width:4.5em;color:var(--muted);font-size:13px}}
@media print{body{background:#fff;color:#000}main{max-width:none;padding:0}
section{border:1px solid #999}.grid{display:block}.grid section{margin:0 0 18px}
.chart{overflow:visible}.plot{min-width:0!important}svg.year{max-width:100%;height:auto}summary{display:none}details::details-content{content-visibility:visible;
display:block}.chart,.legend,tr{break-inside:avoid}}
)css";

// The console's hour graph colour as the page's class.
std::string hour_bar_class(int32_t percent) {
  return string_printf("c%d", hour_bar_colour(percent));
}

// "1 message", "1,234 messages".
std::string messages_text(int64_t count) {
  return page_number(count) + (count == 1 ? " message" : " messages");
}

void open_section(std::string& out, const char* id, const std::string& title) {
  out += string_printf("<section id=\"%s\">\n<h2>%s</h2>\n", id, title.c_str());
}

// A bar of a vertical chart.
struct Bar {
  std::string label;  // under the bar, plain ASCII; may be empty
  int64_t count;
  std::string css_class;
  std::string row;   // in the table of numbers and the bar's title
  bool gap = false;  // stands for a stretch left out; not in the table
};

struct ChartShape {
  const char* id;
  std::string label;              // what the chart shows, for screen readers
  int min_width;                  // px of the bars at the least; narrower, the box scrolls
  int height;                     // px
  bool labels_from_left = false;  // labels wider than a bar
};

// The scale's top: a count up to 10 itself, a larger one rounded up to a
// round number (1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten),
// so that the tallest bar fills most of the chart.
int64_t scale_top(int64_t largest) {
  if (largest <= 10) return std::max<int64_t>(largest, 1);
  for (int64_t power = 10;; power *= 10) {
    for (int64_t step : {10, 12, 15, 20, 25, 30, 40, 50, 60, 80}) {
      if (step * power >= largest * 10) return step * power / 10;
    }
  }
}

// Bars with a scale at their left (0, half and the top, gridlines across),
// the counts over the bars where they fit, and labels under them. The bars
// stretch with the page while their text keeps its 11 px (positions are in
// per cent, sizes in pixels); below the chart's least width its box scrolls.
void vertical_bars(std::string& out, const ChartShape& shape, const std::vector<Bar>& bars,
                   int64_t total) {
  if (bars.empty()) return;
  constexpr int kTop = 18, kBottom = 34;
  int64_t largest = 0;
  for (const Bar& bar : bars) largest = std::max(largest, bar.count);
  const int64_t top = scale_top(largest);
  const int kAxis = static_cast<int>(page_number(top).size()) * 7 + 12;
  const int chart = shape.height - kTop - kBottom;
  const double step = 100.0 / static_cast<double>(bars.size());
  const double step_px = static_cast<double>(shape.min_width) / static_cast<double>(bars.size());
  // The counts stand over the bars when the widest fits at the least width
  // (a digit of 11 px is about 7 px wide).
  bool counts_fit = true;
  for (const Bar& bar : bars) {
    counts_fit = counts_fit && static_cast<double>(page_number(bar.count).size()) * 7 <= step_px;
  }
  out += string_printf(
      "<div class=\"chart\"><div class=\"plot\" style=\"min-width:%dpx\"><svg class=\"axis\" "
      "width=\"%d\" height=\"%d\" aria-hidden=\"true\">",
      shape.min_width + kAxis, kAxis, shape.height);
  std::string grid;
  for (int64_t mark : {int64_t{0}, top / 2, top}) {
    if (mark == top / 2 && (top < 2 || top % 2 != 0)) continue;
    const int y = kTop + chart - scaled(mark, chart, top);
    out += string_printf("<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>", kAxis - 6, y + 4,
                         page_number(mark).c_str());
    grid += string_printf("<line x1=\"0\" x2=\"100%%\" y1=\"%d\" y2=\"%d\"/>", y, y);
  }
  out += string_printf(
      "</svg><svg class=\"bars\" id=\"%s\" width=\"100%%\" height=\"%d\" role=\"img\" "
      "aria-label=\"%s\">\n%s\n",
      shape.id, shape.height, shape.label.c_str(), grid.c_str());
  double last_label_end = -1000;
  for (size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    const double x = static_cast<double>(i) * step;
    const int bar_height = scaled(bar.count, chart, top);
    if (!bar.gap) {
      out += string_printf(
          "<rect class=\"bar %s\" x=\"%.3f%%\" y=\"%d\" width=\"%.3f%%\" height=\"%d\"><title>%s: "
          "%s (%s)</title></rect>\n",
          bar.css_class.c_str(), x + step * 0.1, kTop + chart - bar_height, step * 0.8, bar_height,
          bar.row.c_str(), messages_text(bar.count).c_str(), page_share(bar.count, total).c_str());
      if (counts_fit && bar.count > 0) {
        out += string_printf(
            "<text class=\"v\" x=\"%.3f%%\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
            x + step / 2, kTop + chart - bar_height - 4, page_number(bar.count).c_str());
      }
    }
    if (bar.label.empty()) continue;
    if (!shape.labels_from_left) {
      // Many bars: on a phone only every other label is shown.
      out += string_printf("<text x=\"%.3f%%\" y=\"%d\" text-anchor=\"middle\"%s>%s</text>\n",
                           x + step / 2, kTop + chart + 15,
                           bars.size() > 12 && i % 2 == 1 ? " class=\"o\"" : "", bar.label.c_str());
      continue;
    }
    // Labels from their bar's left edge on, the last one ending at its
    // bar's right edge; at the least width, a label that would run into the
    // one before it goes on a second line.
    const bool last = i + 1 == bars.size();
    const double label_px = static_cast<double>(bar.label.size()) * 7;
    const double start_px =
        last ? static_cast<double>(i + 1) * step_px - label_px : static_cast<double>(i) * step_px;
    const int line = start_px < last_label_end + 6 ? 1 : 0;
    if (line == 0) last_label_end = start_px + label_px;
    out += string_printf("<text x=\"%.3f%%\" y=\"%d\"%s>%s</text>\n",
                         last ? x + step * 0.9 : x + step * 0.1, kTop + chart + 15 + 13 * line,
                         last ? " text-anchor=\"end\"" : "", bar.label.c_str());
  }
  out += "</svg></div></div>\n";
}

// The numbers of a chart as a table, folded away on the screen and shown
// in print.
void numbers_table(std::string& out, const char* what, const std::vector<Bar>& bars,
                   int64_t total) {
  out += string_printf(
      "<details><summary>%s as numbers</summary><table class=\"numbers\"><thead><tr><th>%s</th>"
      "<th class=\"n\">Messages</th><th class=\"n\">Share</th></tr></thead><tbody>\n",
      what, what);
  for (const Bar& bar : bars) {
    if (bar.gap) continue;
    out += string_printf(
        "<tr><td class=\"d\">%s</td><td class=\"n\">%s</td><td class=\"n\">%s</td></tr>\n",
        bar.row.c_str(), page_number(bar.count).c_str(), page_share(bar.count, total).c_str());
  }
  out += "</tbody></table></details>\n";
}

// A table's rows, the first `shown` of them in view and the rest folded
// below in a table of their own that says how many it holds.
void folded_rows(std::string& out, const std::string& table_head,
                 const std::vector<std::string>& rows, size_t shown, const char* noun) {
  out += table_head;
  for (size_t i = 0; i < rows.size() && i < shown; ++i) out += rows[i];
  out += "</tbody></table>\n";
  if (rows.size() <= shown) return;
  out += string_printf("<details><summary>%s more %s</summary>",
                       page_number(static_cast<int64_t>(rows.size() - shown)).c_str(), noun);
  out += table_head;
  for (size_t i = shown; i < rows.size(); ++i) out += rows[i];
  out += "</tbody></table></details>\n";
}

// Packet text as a cell's text; an empty one says so in muted text.
std::string name_text(const std::string& cp437, const char* empty) {
  if (cp437.empty()) return string_printf("<span class=\"m\">%s</span>", empty);
  return html_text(cp437);
}

constexpr const char* kBarHeader = "<th><span class=\"vh\">Bar</span></th>";

void ranked_table(std::string& out, const char* id, const char* title, const char* noun,
                  const char* plural, const char* empty, const std::vector<NameTally>& entries,
                  int64_t total) {
  open_section(out, id, title);
  int32_t largest = 0;
  for (const NameTally& entry : entries) largest = std::max(largest, entry.count);
  const std::string head = string_printf(
      "<table class=\"ranked names\"><thead><tr><th class=\"n\">#</th><th>%s</th>"
      "<th class=\"n\">Messages</th><th class=\"n\">Share</th>%s</tr></thead><tbody>\n",
      noun, kBarHeader);
  std::vector<std::string> rows;
  rows.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const NameTally& entry = entries[i];
    // A list may hold thousands of names: the end tags that HTML lets go
    // are left out, and the cells' classes come from their column.
    rows.push_back(
        string_printf("<tr><td>%zu<td>%s<td>%s<td>%s<td><i style=width:%d%%></i>\n", i + 1,
                      name_text(entry.name, empty).c_str(), page_number(entry.count).c_str(),
                      page_share(entry.count, total).c_str(), scaled(entry.count, 100, largest)));
  }
  folded_rows(out, head, rows, 25, plural);
  out += "</section>\n";
}

void conferences_section(std::string& out, const ReportModel& model) {
  if (model.conferences.empty()) return;
  open_section(out, "conferences", "Messages by conference");
  int32_t largest = 0;
  for (const ConferenceCount& conference : model.conferences) {
    largest = std::max(largest, conference.messages_counted);
  }
  const std::string head =
      std::string(
          "<table class=\"ranked conferences\"><thead><tr><th class=\"n\">#</th>"
          "<th class=\"n\">No.</th><th>Conference</th><th class=\"n\">Read</th>"
          "<th class=\"n\">Counted</th><th class=\"n\">Share</th>") +
      kBarHeader + "</tr></thead><tbody>\n";
  std::vector<std::string> rows;
  for (const ConferenceCount& conference : model.conferences) {
    rows.push_back(string_printf(
        "<tr><td class=\"n\">%zu</td><td class=\"n\">%d</td><td class=\"t\">%s</td>"
        "<td class=\"n\">%s</td><td class=\"n\">%s</td><td class=\"n\">%s</td>"
        "<td><i style=width:%d%%></i></td></tr>\n",
        rows.size() + 1, conference.number, name_text(conference.name, "(no name)").c_str(),
        page_number(conference.messages_read).c_str(),
        page_number(conference.messages_counted).c_str(),
        page_share(conference.messages_counted, model.messages_counted).c_str(),
        scaled(conference.messages_counted, 100, largest)));
  }
  folded_rows(out, head, rows, 30, "conferences");
  out += "</section>\n";
}

void packets_section(std::string& out, const ReportModel& model) {
  open_section(out, "summary", "Packets read");
  out +=
      "<table id=\"packets\"><thead><tr><th>Packet</th><th>BBS</th><th>Date</th>"
      "<th>Time</th><th>User</th></tr></thead><tbody>\n";
  for (const PacketSummary& packet : model.packets) {
    out += "<tr><td data-l=\"Packet\">" + html_text(packet.file_name) + "</td><td data-l=\"BBS\">" +
           html_text(packet.bbs_name) + "</td><td class=\"d\" data-l=\"Date\">" +
           html_text(packet.date) + "</td><td class=\"d\" data-l=\"Time\">" +
           html_text(packet.time) + "</td><td data-l=\"User\">" + html_text(packet.user) +
           "</td></tr>\n";
  }
  out += "</tbody></table>\n<div class=\"facts\">";
  out += "<div><b>" + page_number(model.messages_read) + "</b>messages read</div><div><b>" +
         page_number(model.messages_counted) + "</b>messages counted</div>";
  if (model.has_cutoff) {
    out += "<div><b>" + iso_date(model.cutoff.day_number()) + "</b>counted from</div>";
  }
  if (model.count_it_mode) {
    out += "<div><b>" + page_number(static_cast<int64_t>(model.days.size())) +
           "</b>days in the date store</div>";
  }
  out += "</div>\n</section>\n";
}

// "Busiest hour: 20-21h, 1,234 messages (6.2%)" for the largest bar.
void busiest_line(std::string& out, const char* what, const std::vector<Bar>& bars, int64_t total) {
  const auto busiest = std::max_element(
      bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.count < b.count; });
  out += string_printf("<p class=\"note\">Busiest %s: <b>%s</b>, %s (%s)</p>\n", what,
                       busiest->row.c_str(), messages_text(busiest->count).c_str(),
                       page_share(busiest->count, total).c_str());
}

void hours_section(std::string& out, const ReportModel& model) {
  int64_t largest = 0;
  for (int32_t count : model.hours) largest = std::max<int64_t>(largest, count);
  std::vector<Bar> bars;
  for (int hour = 0; hour < 24; ++hour) {
    const int32_t count = model.hours[static_cast<size_t>(hour)];
    bars.push_back(Bar{string_printf("%02d", hour), count,
                       hour_bar_class(scaled(count, 100, largest)),
                       string_printf("%02d-%02dh", hour, (hour + 1) % 24)});
  }
  open_section(out, "hours", "Messages by hour of the day");
  vertical_bars(out,
                ChartShape{"hour-chart", "Messages in each hour of the day, 00 to 23h", 216, 230},
                bars, model.messages_read);
  busiest_line(out, "hour", bars, model.messages_read);
  out += "<p class=\"note\">Bar colour by the share of the busiest hour, as on the console:";
  for (size_t i = std::size(kHourBarSteps); i-- > 0;) {
    const HourBarStep& step = kHourBarSteps[i];
    const std::string range = step.above < 0
                                  ? "up to " + std::to_string(kHourBarSteps[i - 1].above) + "%"
                                  : "over " + std::to_string(step.above) + "%";
    out += string_printf("<span class=\"nw\"><span class=\"key c%d\"></span>%s</span>",
                         step.colour, range.c_str());
  }
  out += "</p>\n";
  numbers_table(out, "Hour", bars, model.messages_read);
  out += "</section>\n";
}

void six_hours_and_weekdays(std::string& out, const ReportModel& model) {
  out += "<div class=\"grid\">\n";
  std::vector<Bar> blocks;
  static constexpr const char* kBlockClasses[4] = {"c14", "c2", "c9", "c2"};
  for (int block = 0; block < 4; ++block) {
    const std::string hours = string_printf("%02d-%02dh", block * 6, block * 6 + 6);
    blocks.push_back(
        Bar{hours, model.six_hour_blocks[static_cast<size_t>(block)], kBlockClasses[block], hours});
  }
  open_section(out, "six-hours", "Six-hour split");
  vertical_bars(out, ChartShape{"six-hour-chart", "Messages in each quarter of the day", 200, 210},
                blocks, model.messages_read);
  numbers_table(out, "Hours", blocks, model.messages_read);
  out += "</section>\n";
  std::vector<Bar> days;
  for (int day = 0; day < 7; ++day) {
    days.push_back(Bar{std::string(weekday_names[day]).substr(0, 3),
                       model.weekdays[static_cast<size_t>(day)], "wd", weekday_names[day]});
  }
  open_section(out, "weekdays", "Messages by weekday");
  vertical_bars(out,
                ChartShape{"weekday-chart", "Messages on each weekday, Sunday first", 210, 210},
                days, model.messages_counted);
  busiest_line(out, "weekday", days, model.messages_counted);
  numbers_table(out, "Weekday", days, model.messages_counted);
  out += "</section>\n</div>\n";
}

// The days of the store that the calendar draws (1900 to 2200), their
// counts summed by day, and the years that hold them, ascending.
struct DrawnDays {
  std::map<int32_t, int32_t> counts;
  std::vector<int> years;
};

DrawnDays drawn_days(const ReportModel& model) {
  DrawnDays drawn;
  for (const DayTotal& day : model.days) {
    if (!in_drawn_calendar(day.day_number)) continue;
    drawn.counts[day.day_number] += day.count;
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
  std::array<int32_t, 4> upper{};
  int level(int32_t count) const {
    if (count <= 0) return 0;
    for (int k = 0; k < 3; ++k) {
      if (count <= upper[static_cast<size_t>(k)]) return k + 1;
    }
    return 4;
  }
};

HeatLevels heat_levels(const DrawnDays& drawn) {
  std::vector<int32_t> counts;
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
  int32_t from = 1;
  for (size_t k = 0; k < 4; ++k) {
    const int32_t to = levels.upper[k];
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
      const int32_t count = it == drawn.counts.end() ? 0 : it->second;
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
  vertical_bars(out,
                ChartShape{"month-chart", "Messages in each month of the date store",
                           std::max(420, 14 * static_cast<int>(months.size())), 210, true},
                months, total);
  numbers_table(out, "Month", months, total);
}

// Days that no calendar of these years holds (a damaged store, a header
// dated 9999): listed with their numbers, never drawn.
void outside_calendar_table(std::string& out, const ReportModel& model) {
  std::string rows;
  size_t listed = 0;
  for (const DayTotal& day : model.days) {
    if (in_drawn_calendar(day.day_number)) continue;
    rows += string_printf(
        "<tr><td class=\"d\">%s</td><td class=\"n\">%d</td><td class=\"n\">%s</td></tr>\n",
        iso_date(day.day_number).c_str(), day.day_number, page_number(day.count).c_str());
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
    heat_map(out, drawn, heat_levels(drawn));
    month_chart(out, drawn);
  }
  outside_calendar_table(out, model);
  out += "</section>\n";
}

// A run that counted no message has nothing to chart: one panel says so.
void nothing_counted(std::string& out, const ReportModel& model) {
  open_section(out, "empty", "No messages counted");
  if (model.messages_read == 0) {
    out += "<p class=\"sub\">The packets hold no messages, so there is nothing to chart.</p>\n";
  } else {
    out +=
        "<p class=\"sub\">Every message read is dated before the day counted from, so there "
        "is nothing to chart.</p>\n";
  }
  out += "</section>\n";
}

}  // namespace

std::string page_number(int64_t number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return number < 0 ? "-" + digits : digits;
}

std::string page_share(int64_t count, int64_t total) {
  if (total <= 0 || count <= 0) return "0%";
  const int64_t per_mille = count * 1000 / total;
  if (per_mille >= 100) return std::to_string(per_mille / 10) + "%";
  if (per_mille == 0) return "<0.1%";
  return string_printf("%lld.%lld%%", static_cast<long long>(per_mille / 10),
                       static_cast<long long>(per_mille % 10));
}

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
      "style-src 'unsafe-inline'\">\n<meta name=\"generator\" content=\"" +
      std::string(kProgramVersion) + "\">\n<title>" + title + "</title>\n<style>" + kStyle +
      "</style>\n</head>\n<body>\n<main>\n";
  out += "<h1>" + title + "</h1>\n<p class=\"sub\">Message statistics from the headers of " +
         std::to_string(model.packets.size()) +
         (model.packets.size() == 1 ? " QWK packet" : " QWK packets") + "</p>\n";
  packets_section(out, model);
  days_section(out, model);
  if (model.messages_counted == 0) {
    nothing_counted(out, model);
    conferences_section(out, model);
  } else {
    hours_section(out, model);
    six_hours_and_weekdays(out, model);
    out += "<div class=\"grid\">\n";
    ranked_table(out, "senders", "Top senders", "Sender", "senders", "(no name)", model.senders,
                 model.messages_read);
    ranked_table(out, "subjects", "Top subjects", "Subject", "subjects", "(no subject)",
                 model.subjects, model.messages_read);
    out += "</div>\n";
    ranked_table(out, "receivers", "Top receivers", "Receiver", "receivers", "(no name)",
                 model.receivers, model.messages_read);
    conferences_section(out, model);
  }
  out += "<footer>Written by " + std::string(kProgramVersion) +
         "</footer>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace brental
