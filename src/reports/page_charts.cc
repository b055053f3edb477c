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
  // (a digit of 11 px is about 7 px wide), or on a wide screen when it fits
  // there.
  const double wide_step_px = static_cast<double>(std::max(shape.wide_width, shape.min_width)) /
                              static_cast<double>(bars.size());
  bool counts_fit = true, counts_fit_wide = true;
  size_t largest_bar = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    const double width = static_cast<double>(page_number(bars[i].count).size()) * 7;
    counts_fit = counts_fit && width <= step_px;
    counts_fit_wide = counts_fit_wide && width <= wide_step_px;
    if (bars[i].count > bars[largest_bar].count) largest_bar = i;
  }
  // Text centred under or over bar i, kept inside the chart at the least
  // width: the first and the last bar's from the chart's edge, the others
  // moved in as far as they must. Its x and anchor, and where it starts
  // then, in px.
  struct Placed {
    std::string x;
    const char* anchor;
    double start_px;
  };
  const double width_px = static_cast<double>(shape.min_width);
  auto placed = [&](size_t i, double text_px) {
    const double centre_px = (static_cast<double>(i) + 0.5) * step_px;
    if (i == 0 && centre_px < text_px / 2) return Placed{"0%", "start", 0};
    if (i + 1 == bars.size() && centre_px + text_px / 2 > width_px) {
      return Placed{"100%", "end", width_px - text_px};
    }
    const double centre = std::max(text_px / 2, std::min(centre_px, width_px - text_px / 2));
    return Placed{string_printf("%.3f%%", centre * 100 / width_px), "middle", centre - text_px / 2};
  };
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
      const bool shown_alone = shape.wide_width > 0 && i == largest_bar;
      if (bar.count > 0 && (counts_fit || shown_alone)) {
        const std::string count = page_number(bar.count);
        const Placed at = counts_fit ? Placed{string_printf("%.3f%%", x + step / 2), "middle", 0}
                                     : placed(i, static_cast<double>(count.size()) * 7);
        out += string_printf("<text class=\"v\" x=\"%s\" y=\"%d\" text-anchor=\"%s\">%s</text>\n",
                             at.x.c_str(), kTop + chart - bar_height - 4, at.anchor, count.c_str());
      } else if (bar.count > 0 && counts_fit_wide && shape.wide_width > 0) {
        out += string_printf(
            "<text class=\"v w\" x=\"%.3f%%\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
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
    // Labels wider than a bar: centred under it, or from the chart's edge
    // where that would cross it; at the least width, a label that would run
    // into the one before it goes on a second line.
    const double label_px = static_cast<double>(bar.label.size()) * 7;
    const Placed at = placed(i, label_px);
    const int line = at.start_px < last_label_end + 6 ? 1 : 0;
    if (line == 0) last_label_end = at.start_px + label_px;
    out += string_printf("<text x=\"%s\" y=\"%d\" text-anchor=\"%s\">%s</text>\n", at.x.c_str(),
                         kTop + chart + 15 + 13 * line, at.anchor, bar.label.c_str());
  }
  out += "</svg></div></div>\n";
}

// The numbers of a chart as a table, folded away on the screen and shown
// in print.
void numbers_table(std::string& out, const char* what, const std::vector<Bar>& bars, int64_t total,
                   bool zero_rows_in_print) {
  out += string_printf(
      "<details><summary>%s as numbers</summary><table class=\"numbers\"><thead><tr><th>%s</th>"
      "<th class=\"n\">Messages</th><th class=\"n\">Share</th></tr></thead><tbody>\n",
      what, what);
  for (const Bar& bar : bars) {
    if (bar.gap) continue;
    out += string_printf(
        "<tr%s><td class=\"d\">%s</td><td class=\"n\">%s</td><td class=\"n\">%s</td></tr>\n",
        !zero_rows_in_print && bar.count == 0 ? " class=\"z\"" : "", bar.row.c_str(),
        page_number(bar.count).c_str(), page_share(bar.count, total).c_str());
  }
  out += "</tbody></table></details>\n";
}

}  // namespace brental
