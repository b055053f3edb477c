// The main menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brental {

struct Program;

enum class MenuChoice {
  hour_graph = 1,    // 1
  compressed_graph,  // 2
  six_hour_graph,    // 3
  top_senders,       // 4
  top_subjects,      // 5
  top_receivers,     // 6
  weekday_graph,     // 7
  subject_history,   // 8
  person_history,    // 9
  daily_counts,      // A
  conversations,     // B
  quit,              // Escape, or the end of input
};

// Shows the menu box and waits for a key; every key that is no choice is
// ignored without a sign.
MenuChoice show_menu(Program& program);

// Runs the menu and the chosen reports until Escape (or q).
void run_menu_loop(Program& program);

// The entry a key chooses, from the menu's own table, a letter in either
// case; none for a key that names no entry.
std::optional<MenuChoice> menu_choice_of_key(char key);
// The searches, which ask for a text to look for.
bool asks_for_text(MenuChoice choice);
// The keys of every entry that needs no typed text, in the menu's order.
std::string unattended_menu_keys();

// Runs the reports in the order given as the menu runs them, without the
// menu and without a pause (--reports). Requires: none asks for text.
void run_reports(Program& program, const std::vector<MenuChoice>& choices);

}  // namespace brental
