// The main menu.
#pragma once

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

// Runs the menu and the chosen reports until Escape.
void run_menu_loop(Program& program);

}  // namespace brental
