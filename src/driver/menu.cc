#include "driver/menu.h"

#include <string>

#include "driver/program.h"
#include "reports/history.h"
#include "reports/hour_graphs.h"
#include "reports/top_lists.h"
#include "reports/weekday_graph.h"

namespace brental {
namespace {

struct MenuItem {
  const char* key;
  const char* text;
};

constexpr MenuItem kMenuItems[] = {
    {"1", "Write graph"},
    {"2", "Write compressed graph"},
    {"3", "Display 6-hour splitted info"},
    {"4", "Who wrote the most letters"},
    {"5", "Most popular subjects"},
    {"6", "Top letter receivers"},
    {"7", "Write graph (day)"},
    {"8", "History of a subject"},
    {"9", "History of a somebody"},
    {"A", "Number written on each day*"},
    {"ESC", "quit"},
};

// 40 columns between the box's two vertical bars.
constexpr size_t kMenuInnerWidth = 40;

const std::string& menu_box() {
  static const std::string box = [] {
    const std::string border(kMenuInnerWidth, '\xC4');
    std::string text = "\xDA" + border + "\xBF\r\n";
    for (const MenuItem& item : kMenuItems) {
      std::string line = std::string(" ") + item.key + " - " + item.text;
      line.resize(kMenuInnerWidth, ' ');
      // The key between marks: the marks take no column.
      line.replace(1, std::string(item.key).size(), std::string("~") + item.key + "~");
      text += "\xB3" + line + "\xB3\r\n";
    }
    text += "\xC0" + border + "\xD9\r\n";
    return text;
  }();
  return box;
}

void wait_with_text(Program& program, const char* text) {
  program.console.write(text);
  program.console.read_key();
  program.console.write("\r\n");
}

std::string read_search_text(Program& program, const char* prompt) {
  program.console.write(prompt);
  return program.console.read_line();
}

}  // namespace

int show_menu(Program& program) {
  Printer& printer = program.printer;
  if (printer.has_log_file()) printer.screen_printf_marked(15, 10, "\r\n~Logging is on.\r\n");
  printer.screen_printf_marked(15, 2, "%s", menu_box().c_str());
  program.console.set_colour(7);
  for (;;) {
    const int key = program.console.read_key();
    if (key == kEscapeKey) return -1;
    if (key >= '1' && key <= '9') return key - '0';
    if (key == 'A' || key == 'a') return 10;
  }
}

void run_menu_loop(Program& program) {
  Printer& printer = program.printer;
  Statistics& statistics = program.statistics;
  for (;;) {
    const int choice = show_menu(program);
    if (choice == -1) return;
    if (statistics.max_hour_count == 0 && choice >= 1 && choice <= 7) {
      wait_with_text(program,
                     "Sorry, but due to date/area filters, no letters were left\r\n"
                     "to be counted. Press any key...");
      continue;
    }
    switch (choice) {
      case 1:
        show_hour_graph(printer, statistics);
        break;
      case 2:
        show_compressed_graph(printer, statistics);
        break;
      case 3:
        show_six_hour_graph(printer, statistics);
        break;
      case 4:
        show_top_senders(printer, statistics);
        break;
      case 5:
        show_top_subjects(printer, statistics);
        break;
      case 6:
        show_top_receivers(printer, statistics);
        break;
      case 7:
        show_weekday_graph(program);
        break;
      case 8:
        show_subject_history(program, read_search_text(program, "\r\nSubject ->"));
        break;
      case 9:
        show_person_history(program, read_search_text(program, "\r\nHistory for ->"));
        break;
      case 10:
        if (program.settings.count_it_mode) {
          show_daily_counts(program);
        } else {
          program.console.write(
              "Sorry, but QWK/date mode is not activated (look at option /C)\r\n");
          wait_with_text(program, "Press any key...");
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace brental
