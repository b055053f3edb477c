#include "reports/top_lists.h"

#include <algorithm>

#include "reports/report_prompts.h"

namespace brental {
namespace {

struct TopList {
  const char* heading;
  const char* total_noun;  // in the closing "[Total: n ...]" line
};

constexpr TopList kSenders{"Top mail senders (in descending order):\r\n", "persons"};
constexpr TopList kSubjects{"Top subjects (in descending order):\r\n", "subjects"};
constexpr TopList kReceivers{"Top receivers (in descending order):\r\n", "persons"};

// The first screen holds 16 entries, every later one 24.
bool pause_before(int entry) {
  return entry % 24 == 17;
}

void show_top_list(Printer& printer, const Statistics& statistics, NameTable& table,
                   const TopList& list) {
  Console& console = printer.console();
  int32_t largest = 0;
  for (const NameTally& entry : table.entries()) largest = std::max(largest, entry.count);
  table.sort();

  console.set_colour(7);
  printer.log_printf("%s", list.heading);
  int number = 0;
  for (const NameTally& entry : table.entries()) {
    ++number;
    if (pause_before(number)) pause_report(printer);
    console.set_colour(number % 2 == 1 ? 10 : 2);
    printer.log_printf("%-25s %3d  %2d%% : ", entry.name.c_str(), entry.count,
                       scaled(entry.count, 100, statistics.message_total));
    print_bar(printer, scaled(entry.count, 40, largest));
    printer.log_printf("\r\n");
  }
  console.set_colour(7);
  printer.log_printf("[Total: %d %s]      ", table.size(), list.total_noun);
  console.write("Press any key...");
  console.read_key();
  printer.log_printf("\r\n");
}

}  // namespace

void show_top_senders(Printer& printer, Statistics& statistics) {
  show_top_list(printer, statistics, statistics.senders, kSenders);
}

void show_top_subjects(Printer& printer, Statistics& statistics) {
  show_top_list(printer, statistics, statistics.subjects, kSubjects);
}

void show_top_receivers(Printer& printer, Statistics& statistics) {
  show_top_list(printer, statistics, statistics.receivers, kReceivers);
}

}  // namespace brental
