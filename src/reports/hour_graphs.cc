#include "reports/hour_graphs.h"

#include <algorithm>

#include "reports/report_prompts.h"

namespace brental {
namespace {

constexpr const char* kSeparator =
    "---------------------------------------------------------------------------\r\n";

constexpr unsigned char kUpperHalfBlock = 0xDF;
constexpr unsigned char kLowerHalfBlock = 0xDC;
constexpr unsigned char kFullBlock = 0xDB;

// Light green over green: the upper half shows the even hour, the lower
// half the odd one.
constexpr int kBothHoursAttribute = 0x2A;

void print_heading(Printer& printer, const char* title) {
  printer.log_printf("%s\r\n", title);
  printer.log_printf("%s", kSeparator);
}

int32_t share_of_total(int64_t count, const Statistics& statistics) {
  return scaled(count, 100, statistics.message_total);
}

// The bar's colour by its length in per cent of the largest hour; each
// threshold must be passed, not met.
int bar_colour(int32_t percent) {
  if (percent > 80) return 14;
  if (percent > 50) return 10;
  if (percent > 25) return 2;
  if (percent > 10) return 9;
  return 1;
}

}  // namespace

const std::array<int, 24> hour_colours = {14, 14, 14, 10, 10, 2, 2, 9,  9,  9,  9,  9,
                                          9,  9,  9,  9,  9,  2, 2, 10, 10, 10, 14, 14};

void show_hour_graph(Printer& printer, const Statistics& statistics) {
  Console& console = printer.console();
  print_heading(printer, "Write Graph :");
  for (int hour = 0; hour < 24; ++hour) {
    const int32_t count = statistics.hour_counts[static_cast<size_t>(hour)];
    console.set_colour(hour_colours[static_cast<size_t>(hour)]);
    printer.log_printf("%02d-%02dh ", hour, hour == 23 ? 0 : hour + 1);
    printer.log_printf_marked(kCurrentAttribute, 7, "%3d,%3d%% ~:~", count,
                              share_of_total(count, statistics));
    console.set_colour(bar_colour(scaled(count, 100, statistics.max_hour_count)));
    print_bar(printer, scaled(count, 60, statistics.max_hour_count));
    printer.log_printf("\r\n");
  }
  finish_report(printer);
}

void show_compressed_graph(Printer& printer, const Statistics& statistics) {
  Console& console = printer.console();
  print_heading(printer, "Compressed Write Graph :");
  for (int hour = 0; hour < 24; hour += 2) {
    console.set_colour(hour_colours[static_cast<size_t>(hour)]);
    printer.log_printf("%02d-%02dh : ", hour, hour == 22 ? 0 : hour + 2);
    const int32_t a =
        scaled(statistics.hour_counts[static_cast<size_t>(hour)], 70, statistics.max_hour_count);
    const int32_t b = scaled(statistics.hour_counts[static_cast<size_t>(hour + 1)], 70,
                             statistics.max_hour_count);
    console.set_attribute(kBothHoursAttribute);
    // The screen shows both hours in one two-colour half block; the log,
    // which has no colours, a full block.
    for (int32_t cell = 0; cell < std::min(a, b); ++cell) {
      console.put(kUpperHalfBlock);
      if (printer.has_log_file()) printer.log_only_putch(kFullBlock);
    }
    console.set_attribute(a > b ? 10 : 2);
    for (int32_t cell = std::min(a, b); cell < std::max(a, b); ++cell) {
      printer.log_putch(a > b ? kUpperHalfBlock : kLowerHalfBlock);
    }
    console.set_background(0);
    printer.log_printf("\r\n");
  }
  finish_report(printer);
}

void show_six_hour_graph(Printer& printer, const Statistics& statistics) {
  Console& console = printer.console();
  print_heading(printer, "6-hour Write Graph :");
  std::array<int64_t, 4> sums{};
  int64_t largest = 0;
  for (size_t block = 0; block < 4; ++block) {
    for (size_t hour = block * 6; hour < block * 6 + 6; ++hour) {
      sums[block] += statistics.hour_counts[hour];
    }
    largest = std::max(largest, sums[block]);
  }
  for (size_t block = 0; block < 4; ++block) {
    const int first_hour = static_cast<int>(block) * 6;
    console.set_colour(hour_colours[block * 6]);
    printer.log_printf("%02d-%02dh ", first_hour, first_hour + 6);
    printer.log_printf("%4lld,%3d%% :", static_cast<long long>(sums[block]),
                       share_of_total(sums[block], statistics));
    print_bar(printer, scaled(sums[block], 60, largest));
    printer.log_printf("\r\n");
  }
  console.set_colour(7);
  printer.log_printf("%s", kSeparator);
  printer.log_printf_marked(9, 2, "Total: ~%d~ messages\r\n", statistics.message_total);
  finish_report(printer);
}

}  // namespace brental
