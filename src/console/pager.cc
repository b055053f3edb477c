#include "console/pager.h"

namespace brental {

void Pager::print(const std::vector<StyledLine>& lines) {
  for (const StyledLine& line : lines) {
    if (line.pause_before) pause();
    printer_.print(line);
  }
}

void Pager::pause() {
  Console& screen = console();
  screen.set_colour(7);
  screen.write("Press any key to continue...");
  screen.read_key();
  screen.write("\r");
  screen.clear_to_end_of_line();
}

void Pager::finish() {
  Console& screen = console();
  screen.set_colour(7);
  screen.write("Press any key...");
  screen.read_key();
  printer_.log_printf("\r\n");
}

}  // namespace brental
