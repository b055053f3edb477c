#include "reports/progress_display.h"

#include <cstdio>

namespace brental {
namespace {

constexpr const char* kProgressFormat = "Processing conference #~%d~ [~%s~]...";

}  // namespace

void ProgressDisplay::start(const Conference& conference) {
  printer_.screen_printf_marked(kCurrentAttribute, 2, kProgressFormat, conference.number,
                                conference.name.c_str());
  // The column right after the three dots, counted the old way: the
  // formatted length with its four '~' marks, less three.
  column_ =
      std::snprintf(nullptr, 0, kProgressFormat, conference.number, conference.name.c_str()) - 3;
}

void ProgressDisplay::count(int32_t headers_read) {
  Console& console = printer_.console();
  console.move_to_column(column_);
  console.clear_to_end_of_line();
  printer_.screen_printf("#%d", headers_read);
  console.clear_to_end_of_line();
}

void ProgressDisplay::finish(int damaged) {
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
  Console& console = printer_.console();
  console.move_to_column(1);
  console.clear_to_end_of_line();
}

}  // namespace brental
