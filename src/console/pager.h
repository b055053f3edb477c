// Prints report lines and owns the key prompts every report shares. The
// prompts are shown on the screen only, never in the log.
#pragma once

#include <vector>

#include "console/printer.h"
#include "console/styled_text.h"

namespace brental {

class Pager {
 public:
  // Requires: printer outlives the pager.
  explicit Pager(Printer& printer) : printer_(printer) {}

  Printer& printer() { return printer_; }
  Console& console() { return printer_.console(); }

  // Prints the lines; a line marked pause_before waits first.
  void print(const std::vector<StyledLine>& lines);
  // "Press any key to continue..." in colour 7 and a key; the prompt is then
  // erased, so the next line is printed over it.
  void pause();
  // "Press any key..." in colour 7, a key, then a line end (also logged):
  // the close of every report.
  void finish();
  // A whole report: its lines, then the close.
  void show(const std::vector<StyledLine>& lines) {
    print(lines);
    finish();
  }

 private:
  // The text in colour 7 on the screen only, and a key.
  void prompt(const char* text);

  Printer& printer_;
};

}  // namespace brental
