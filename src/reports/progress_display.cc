#include "reports/progress_display.h"

#include <cstdio>

namespace brental {
namespace {

constexpr const char* kProgressFormat = "Processing conference #~%d~ [~%s~]...";
constexpr auto kDrawInterval = std::chrono::milliseconds(40);
// Reading the clock costs more than a count: it is read every so many.
constexpr int kCountsPerClockRead = 64;

}  // namespace

void ProgressDisplay::start(const Conference& conference) {
  printer_.screen_printf_marked(kCurrentAttribute, 2, kProgressFormat, conference.number,
                                conference.name.c_str());
  // The column right after the three dots, counted the old way: the
  // formatted length with its four '~' marks, less three.
  column_ =
      std::snprintf(nullptr, 0, kProgressFormat, conference.number, conference.name.c_str()) - 3;
  shown_ = true;
  // The first count of a conference is drawn at once.
  countdown_ = 1;
  last_shown_ = {};
}

void ProgressDisplay::count(int32_t headers_read) {
  latest_ = headers_read;
  shown_ = false;
  if (--countdown_ > 0) return;
  countdown_ = kCountsPerClockRead;
  if (std::chrono::steady_clock::now() - last_shown_ >= kDrawInterval) show();
}

void ProgressDisplay::show() {
  if (shown_) return;
  Console& console = printer_.console();
  console.move_to_column(column_);
  console.clear_to_end_of_line();
  printer_.screen_printf("#%d", latest_);
  console.clear_to_end_of_line();
  shown_ = true;
  last_shown_ = std::chrono::steady_clock::now();
}

void ProgressDisplay::finish(int damaged) {
  shown_ = true;  // "Done" stands where the counter would
  Console& console = printer_.console();
  console.move_to_column(column_);
  console.write("Done   ");
  // A counter wider than the word and its blanks must not leave digits.
  console.clear_to_end_of_line();
  if (damaged > 0) {
    printer_.screen_printf("(%d damaged index record%s skipped)", damaged, damaged == 1 ? "" : "s");
  }
  console.write("\r\n");
}

void ProgressDisplay::erase() {
  shown_ = true;
  Console& console = printer_.console();
  console.move_to_column(1);
  console.clear_to_end_of_line();
}

}  // namespace brental
