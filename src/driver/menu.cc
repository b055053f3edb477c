#include "driver/menu.h"

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "driver/program.h"
#include "reports/conversations_report.h"
#include "reports/history.h"
#include "reports/hour_graphs.h"
#include "reports/top_lists.h"
#include "reports/weekday_graph.h"
#include "util/text_helpers.h"
#include "util/typed_text.h"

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
    {"B", "Conversations"},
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

void wait_with_text(Program& program, std::string_view text) {
  if (program.pager.pauses()) {
    program.console.write(text);
    program.console.read_key();
  } else {
    // --reports: the text without its prompt, and no key awaited.
    std::string_view told = text.substr(0, text.find("Press any key..."));
    while (!told.empty() && told.back() == ' ') told.remove_suffix(1);
    program.console.write(told);
  }
  program.console.write("\r\n");
}

// The search prompt's edge: the typed text, in whatever encoding it came,
// becomes the one inner form the searches compare, show and log.
SearchText read_search_text(Program& program, const char* prompt) {
  program.console.write(prompt);
  const std::string typed = program.console.read_line();
  return search_text_of(typed, program.console.typed_encoding());
}

// The reports that need at least one counted message.
bool needs_counted_messages(MenuChoice choice) {
  return choice <= MenuChoice::weekday_graph || choice == MenuChoice::conversations;
}

void show_top_list(Program& program, TopList list) {
  program.pager.show(top_list_lines(program.statistics, list, program.console.attribute()));
}

}  // namespace

MenuChoice show_menu(Program& program) {
  Printer& printer = program.printer;
  if (printer.has_log_file()) printer.screen_printf_marked(15, 10, "\r\n~Logging is on.\r\n");
  printer.screen_printf_marked(15, 2, "%s", menu_box().c_str());
  program.console.set_colour(7);
  for (;;) {
    const int key = program.console.read_key();
    // q as well, as in other console programs.
    if (key == kEscapeKey || key == 'q' || key == 'Q') return MenuChoice::quit;
    if (key >= '1' && key <= '9') return static_cast<MenuChoice>(key - '0');
    if (key == 'A' || key == 'a') return MenuChoice::daily_counts;
    if (key == 'B' || key == 'b') return MenuChoice::conversations;
  }
}

namespace {

// The reports of the choices that next_choice gives, until it gives quit.
void run_choices(Program& program, const std::function<MenuChoice()>& next_choice) {
  Statistics& statistics = program.statistics;
  Pager& pager = program.pager;
  const SearchInput search{program.searched_packets, program.config.blank_quotes,
                           program.settings.long_options.full_names};
  for (;;) {
    const MenuChoice choice = next_choice();
    if (choice == MenuChoice::quit) return;
    if (statistics.max_hour_count == 0 && needs_counted_messages(choice)) {
      // Filters are to blame only when there were letters to filter.
      wait_with_text(program, statistics.message_total > 0
                                  ? "Sorry, but due to date/area filters, no letters were left\r\n"
                                    "to be counted. Press any key..."
                              : program.packets_read.size() > 1
                                  ? "Sorry, but the packets held no letters to be counted.\r\n"
                                    "Press any key..."
                                  : "Sorry, but the packet held no letters to be counted.\r\n"
                                    "Press any key...");
      continue;
    }
    const int attribute = program.console.attribute();
    switch (choice) {
      case MenuChoice::hour_graph:
        pager.show(hour_graph_lines(statistics, attribute));
        break;
      case MenuChoice::compressed_graph:
        pager.show(compressed_graph_lines(statistics, attribute));
        break;
      case MenuChoice::six_hour_graph:
        pager.show(six_hour_graph_lines(statistics, attribute));
        break;
      case MenuChoice::top_senders:
        show_top_list(program, TopList::senders);
        break;
      case MenuChoice::top_subjects:
        show_top_list(program, TopList::subjects);
        break;
      case MenuChoice::top_receivers:
        show_top_list(program, TopList::receivers);
        break;
      case MenuChoice::weekday_graph:
        show_weekday_graph(pager, statistics);
        break;
      case MenuChoice::subject_history:
        show_subject_history(pager, search, read_search_text(program, "\r\nSubject ->"));
        break;
      case MenuChoice::person_history:
        show_person_history(pager, search, read_search_text(program, "\r\nHistory for ->"));
        break;
      case MenuChoice::daily_counts:
        if (program.settings.count_it_mode) {
          show_daily_counts(pager, program.date_store.days_in_order());
        } else {
          program.console.write(
              "Sorry, but QWK/date mode is not activated (look at option /C)\r\n");
          wait_with_text(program, "Press any key...");
        }
        break;
      case MenuChoice::conversations:
        pager.show(conversation_lines(
            statistics.conversations.figures(statistics.senders, statistics.subjects),
            statistics.full_names, attribute));
        break;
      case MenuChoice::quit:
        return;
    }
  }
}

}  // namespace

void run_menu_loop(Program& program) {
  run_choices(program, [&program] { return show_menu(program); });
}

std::optional<MenuChoice> menu_choice_of_key(char key) {
  // The entries stand in the table in the order of their choices.
  for (size_t i = 0; i < std::size(kMenuItems); ++i) {
    const std::string_view item_key = kMenuItems[i].key;
    if (item_key.size() == 1 && item_key[0] == fold_ascii_upper(key)) {
      return static_cast<MenuChoice>(i + 1);
    }
  }
  return std::nullopt;
}

bool asks_for_text(MenuChoice choice) {
  return choice == MenuChoice::subject_history || choice == MenuChoice::person_history;
}

std::string unattended_menu_keys() {
  std::string keys;
  for (const MenuItem& item : kMenuItems) {
    const std::string_view key = item.key;
    if (key.size() != 1) continue;
    const std::optional<MenuChoice> choice = menu_choice_of_key(key[0]);
    if (choice && !asks_for_text(*choice)) keys += key;
  }
  return keys;
}

void run_reports(Program& program, const std::vector<MenuChoice>& choices) {
  program.pager.set_pauses(false);
  size_t next = 0;
  run_choices(program, [&] { return next < choices.size() ? choices[next++] : MenuChoice::quit; });
  program.pager.set_pauses(true);
}

}  // namespace brental
