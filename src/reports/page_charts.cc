#include "reports/page_charts.h"

#include <algorithm>

#include "reports/page_text.h"
#include "reports/report_format.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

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

}  // namespace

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

}  // namespace brental
