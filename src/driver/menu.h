// The main menu.
#pragma once

namespace brental {

struct Program;

// Shows the menu box and waits for a key: returns 1 to 9 for the digits,
// 10 for A (either case), -1 for Escape or the end of input. Every other
// key is ignored without a sign.
int show_menu(Program& program);

// Runs the menu and the chosen reports until Escape.
void run_menu_loop(Program& program);

}  // namespace brental
