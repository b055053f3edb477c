#include "console/pager.h"

namespace brental {

void Pager::print(const std::vector<StyledLine>& lines) {
  for (const StyledLine& line : lines) {
    if (line.pause_before) pause();
    printer_.print(line);
  }
}

void Pager::prompt(const char* text) {
  Console& screen = console();
  screen.set_colour(7);
  screen.write(text);
  screen.read_key();
}

void Pager::pause() {
  prompt("Press any key to continue...");
  console().write("\r");
  console().clear_to_end_of_line();
}

void Pager::finish() {
  prompt("Press any key...");
  printer_.log_printf("\r\n");
}

}  // namespace brental
