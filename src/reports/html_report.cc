#include "reports/html_report.h"

#include <algorithm>
#include <map>

#include "reports/hour_graphs.h"
#include "reports/page_calendar.h"
#include "reports/page_charts.h"
#include "reports/page_conversations.h"
#include "reports/page_text.h"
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
.talk td.t{width:40%;white-space:pre-wrap;font-family:ui-monospace,"DejaVu Sans Mono",monospace;
font-size:13px}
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
h1{font-size:22px}th,td{padding:3px 5px}.plot text.o,.plot text.w{display:none}
#packets thead{display:none}#packets tr{display:block;padding:6px 0;border-bottom:1px solid var(--rule)}
#packets td{display:block;border:0;padding:1px 0}#packets td::before{content:attr(data-l);
display:inline-block;min-width:4.5em;color:var(--muted);font-size:13px}
.talk thead{display:none}.talk tr{display:block;padding:6px 0;border-bottom:1px solid var(--rule)}
.talk td{display:inline-block;border:0;padding:1px 12px 1px 0;text-align:left}.talk td.t{display:block}
.talk td[data-l]::before{content:attr(data-l) " ";color:var(--muted);font-size:13px}}
@media print{body{background:#fff;color:#000}main{max-width:none;padding:0}
section{border:1px solid #999}.grid{display:block}.grid section{margin:0 0 18px}
.chart{overflow:visible}.plot{min-width:0!important}svg.year{max-width:100%;height:auto}summary{display:none}details::details-content{content-visibility:visible;
display:block}.chart,.legend,tr{break-inside:avoid}h2,h3,.sub{break-after:avoid}tr.z{display:none}}
)css";

// The CSS class of a console colour: "c14".
std::string colour_class(int colour) {
  return "c" + std::to_string(colour);
}

constexpr const char* kBarHeader = "<th><span class=\"vh\">Bar</span></th>";

void ranked_table(std::string& out, const char* id, const char* title, const char* noun,
                  const char* plural, const char* empty, const std::vector<NameTally>& entries,
                  int64_t total, bool utf8) {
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
                      name_text(entry.name, empty, utf8).c_str(), page_number(entry.count).c_str(),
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
    out += "<div><b>" + page_number(static_cast<int64_t>(model.store.days_in_store)) +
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
                       colour_class(bar_colour(scaled(count, 100, largest))),
                       string_printf("%02d-%02dh", hour, (hour + 1) % 24)});
  }
  open_section(out, "hours", "Messages by hour of the day");
  vertical_bars(out,
                ChartShape{"hour-chart", "Messages in each hour of the day, 00 to 23h", 216, 230},
                bars, model.messages_read);
  busiest_line(out, "hour", bars, model.messages_read);
  out += "<p class=\"note\">Bar colour by the share of the busiest hour, as on the console:";
  for (size_t i = bar_colour_steps.size(); i-- > 0;) {
    const BarColourStep& step = bar_colour_steps[i];
    const std::string range = step.above < 0
                                  ? "up to " + std::to_string(bar_colour_steps[i - 1].above) + "%"
                                  : "over " + std::to_string(step.above) + "%";
    out += string_printf("<span class=\"nw\"><span class=\"key %s\"></span>%s</span>",
                         colour_class(step.colour).c_str(), range.c_str());
  }
  out += "</p>\n";
  numbers_table(out, "Hour", bars, model.messages_read);
  out += "</section>\n";
}

void six_hours_and_weekdays(std::string& out, const ReportModel& model) {
  out += "<div class=\"grid\">\n";
  std::vector<Bar> blocks;
  for (int block = 0; block < 4; ++block) {
    const std::string hours = string_printf("%02d-%02dh", block * 6, block * 6 + 6);
    blocks.push_back(Bar{hours, model.six_hour_blocks[static_cast<size_t>(block)],
                         colour_class(hour_colours[static_cast<size_t>(block) * 6]), hours});
  }
  open_section(out, "six-hours", "Six-hour split");
  vertical_bars(out, ChartShape{"six-hour-chart", "Messages in each quarter of the day", 200, 210},
                blocks, model.messages_read);
  numbers_table(out, "Hours", blocks, model.messages_read);
  out += "</section>\n";
  std::vector<Bar> days;
  days.reserve(7);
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
  calendar_section(out, model);
  if (model.messages_counted == 0) {
    nothing_counted(out, model);
    conferences_section(out, model);
  } else {
    hours_section(out, model);
    six_hours_and_weekdays(out, model);
    out += "<div class=\"grid\">\n";
    ranked_table(out, "senders", "Top senders", "Sender", "senders", "(no name)", model.senders,
                 model.messages_read, model.full_names);
    ranked_table(out, "subjects", "Top subjects", "Subject", "subjects", "(no subject)",
                 model.subjects, model.messages_read, model.full_names);
    out += "</div>\n";
    ranked_table(out, "receivers", "Top receivers", "Receiver", "receivers", "(no name)",
                 model.receivers, model.messages_read, model.full_names);
    conferences_section(out, model);
    conversations_section(out, model);
  }
  out += "<footer>Written by " + std::string(kProgramVersion) +
         "</footer>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace brental
