// Prints report lines and owns the key prompts every report shares. The
// prompts are shown on the screen only, never in the log.
//
// The reports place their pauses for a screen of 25 rows. On a terminal of
// fewer rows the pauses come wherever the screen is full instead, so that
// no line scrolls away unseen; a pipe or a file keeps the reports' own.
// Escape at a pause leaves the report: what was shown stays in the log,
// with the line end that closes every report.
#pragma once

#include <string_view>
#include <vector>

#include "console/printer.h"
#include "console/styled_text.h"

namespace brental {

// The screen the reports' own pauses were placed for.
constexpr int kReportScreenRows = 25;

class Pager {
 public:
  // Requires: printer outlives the pager.
  explicit Pager(Printer& printer) : printer_(printer) {}

  Printer& printer() { return printer_; }

  // Off (--reports): no pause and no prompt; a report still ends with its
  // line end, so the log reads as after the menu.
  void set_pauses(bool on) { pauses_ = on; }
  bool pauses() const { return pauses_; }
  Console& console() { return printer_.console(); }

  // Prints the lines; a line marked pause_before waits first (see above).
  // False when the user left the report at a pause.
  bool print(const std::vector<StyledLine>& lines);
  // Before a line that a report prints itself, as wide as given (in
  // columns; a line wider than the screen takes more rows): the pause a
  // short screen needs there. False when the user left the report.
  bool make_room(int width = 0);
  // The report's own pause; on a short screen make_room() pauses instead.
  // False when the user left the report.
  bool page_break();
  // "Press any key to continue..." in colour 7 and a key; the prompt is then
  // erased, so the next line is printed over it. Escape (a key pressed, not
  // the end of piped input) logs the close and gives false.
  bool pause();
  // "Press any key..." in colour 7, a key, then a line end (also logged):
  // the close of every report.
  void finish();
  // A whole report: its lines, then the close.
  void show(const std::vector<StyledLine>& lines) {
    if (print(lines)) finish();
  }

 private:
  // A terminal of fewer rows than the reports were made for.
  bool short_screen();
  // The columns the line takes on the screen, its bars cut at the edge.
  int width_of(const StyledLine& line);
  // The text in colour 7 on the screen only, and a key.
  int prompt(const char* text);

  Printer& printer_;
  bool pauses_ = true;
};

}  // namespace brental
