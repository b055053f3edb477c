// The progress line of a conference on the screen (never in the log):
// "Processing conference #N [NAME]..." and a running counter after the
// dots, ended by "Done" for the accounting or erased by a search.
#pragma once

#include "console/printer.h"
#include "stats/progress_line.h"

namespace brental {

class ProgressDisplay : public ProgressLine {
 public:
  // Requires: printer outlives the display.
  explicit ProgressDisplay(Printer& printer) : printer_(printer) {}

  void start(const Conference& conference) override;
  void count(int32_t headers_read) override;
  // "Done" and three blanks over the counter, a note of damaged records,
  // and a line end.
  void finish(int damaged) override;
  // Erases the line, from its first column.
  void erase();

 private:
  Printer& printer_;
  int column_ = 1;
};

}  // namespace brental
