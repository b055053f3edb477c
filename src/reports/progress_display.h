// The progress line of a conference on the screen (never in the log):
// "Processing conference #N [NAME]..." and a running counter after the
// dots, ended by "Done" for the accounting or erased by a search.
#pragma once

#include <chrono>

#include "console/printer.h"
#include "stats/progress_line.h"

namespace brental {

class ProgressDisplay : public ProgressLine {
 public:
  // Requires: printer outlives the display.
  explicit ProgressDisplay(Printer& printer) : printer_(printer) {}

  void start(const Conference& conference) override;
  // Draws the first count of a conference at once and later ones at most
  // every 40 ms; the screen at the end is the same as if every count had
  // been drawn.
  void count(int32_t headers_read) override;
  void show() override;
  // "Done" and three blanks over the counter, a note of damaged records,
  // and a line end.
  void finish(int damaged) override;
  // Erases the line, from its first column.
  void erase();

 private:
  Printer& printer_;
  int column_ = 1;
  int32_t latest_ = 0;
  bool shown_ = true;
  int countdown_ = 1;  // counts until the clock is read again
  std::chrono::steady_clock::time_point last_shown_{};
};

}  // namespace brental
