#include "console/pager.h"

#include <algorithm>

#include "util/utf8_text.h"

namespace brental {

bool Pager::short_screen() {
  if (!pauses_) return false;
  const int rows = console().screen_rows();
  return rows > 0 && rows < kReportScreenRows;
}

bool Pager::print(const std::vector<StyledLine>& lines) {
  const bool fit_to_screen = short_screen();
  for (const StyledLine& line : lines) {
    if (fit_to_screen ? !make_room(width_of(line)) : line.pause_before && !pause()) return false;
    printer_.print(line);
  }
  return true;
}

int Pager::width_of(const StyledLine& line) {
  const int columns = console().screen_columns();
  int width = 0;
  for (const TextRun& run : line.runs) {
    int run_width = 0;
    if (run.utf8) {
      run_width = display_width(run.text);
    } else {
      for (char c : run.text) run_width += c != '\r' && c != '\n';
    }
    if (run.bar && columns > 0) run_width = std::min(run_width, std::max(columns - width, 0));
    width += run_width;
  }
  return width;
}

bool Pager::make_room(int width) {
  if (!short_screen()) return true;
  // The row the cursor stood on at the last wait is the first the user has
  // not seen; it scrolls away with the line feed that fills the screen.
  const int lines_per_screen = std::max(console().screen_rows() - 1, 1);
  const int columns = console().screen_columns();
  const int rows = columns > 0 && width > columns ? (width + columns - 1) / columns : 1;
  if (console().lines_since_wait() + rows <= lines_per_screen) return true;
  return pause();
}

bool Pager::page_break() {
  return short_screen() || pause();
}

int Pager::prompt(const char* text) {
  Console& screen = console();
  screen.set_colour(7);
  screen.write(text);
  return screen.read_key();
}

bool Pager::pause() {
  if (!pauses_) return true;
  const int key = prompt("Press any key to continue...");
  console().write("\r");
  console().clear_to_end_of_line();
  // A script whose input has ended gets the rest of the report, as ever;
  // q leaves as Escape does.
  const bool leave = key == 'q' || key == 'Q' || (key == kEscapeKey && !console().input_ended());
  if (!leave) return true;
  printer_.screen_and_log_printf("\r\n");
  return false;
}

void Pager::finish() {
  if (pauses_) prompt("Press any key...");
  printer_.screen_and_log_printf("\r\n");
}

}  // namespace brental
