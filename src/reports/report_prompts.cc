/*
 * Prompts go straight to the console and so stay out of the log, while text sent through
 * log_printf reaches both.
 */
#include "reports/report_prompts.h"

#include <string>

namespace brental {

void finish_report(Printer& printer) {
  Console& console = printer.console();
  console.set_colour(7);
  console.write("Press any key...");
  console.read_key();
  printer.log_printf("\r\n");
}

void pause_report(Printer& printer) {
  Console& console = printer.console();
  console.set_colour(7);
  console.write("Press any key to continue...");
  console.read_key();
  // Back to the first column, since clearing removes only what stands from the cursor to the
  // line's end.
  console.write("\r");
  console.clear_to_end_of_line();
}

int32_t scaled(int64_t count, int64_t scale, int64_t largest) {
  return largest == 0 ? 0 : static_cast<int32_t>(count * scale / largest);
}

void print_bar(Printer& printer, int32_t n) {
  if (n <= 0) return;
  printer.log_printf("%s", std::string(static_cast<size_t>(n), '*').c_str());
}

}  // namespace brental
