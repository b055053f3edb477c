#include "console/printer.h"

#include <algorithm>

#include "util/cp437.h"
#include "util/fatal_error.h"
#include "util/text_helpers.h"
#include "util/typed_text.h"
#include "util/utf8_text.h"

namespace brental {

bool Printer::format(const char* format_text, va_list args) {
  // A null format prints nothing at all.
  if (format_text == nullptr) return false;
  format_into(formatted_, format_text, args);
  return true;
}

void Printer::check_log() {
  if (!log_file_ || log_failure_shown_ || log_file_->status().ok()) return;
  log_failure_shown_ = true;
  throw write_failure("log", log_file_name_, log_file_->status());
}

void Printer::write_log(std::string_view text) {
  if (!log_file_ || log_failure_shown_ || text.empty()) return;
  utf8_.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    append_cp437_as_utf8(utf8_, text.substr(start, end - start));
    start = end + 1;
  }
  log_file_->append(utf8_);
}

void Printer::flush_log() {
  if (!log_file_ || log_failure_shown_) return;
  log_file_->flush();
  check_log();
}

void Printer::print(const StyledLine& line) {
  // Where a bar would pass the right edge it ends at the last column, so
  // that the line does not wrap; the log has no edge.
  const size_t width = static_cast<size_t>(std::max(console_.screen_columns(), 0));
  size_t column = 0;
  for (const TextRun& run : line.runs) {
    console_.set_attribute(run.attribute);
    if (run.utf8) {
      console_.write_utf8(run.text);
      if (log_file_ && !log_failure_shown_) {
        utf8_.clear();
        append_clean_utf8(utf8_, run.log);
        log_file_->append(utf8_);
      }
      column += display_width(run.text);
      continue;
    }
    std::string_view shown =
        run.needs_colour && !console_.shows_colours() ? std::string_view(run.log) : run.text;
    if (run.bar && width > 0) shown = shown.substr(0, width > column ? width - column : 0);
    console_.write(shown);
    for (char c : shown) {
      if (c == '\r') {
        column = 0;
      } else if (c != '\n') {
        ++column;
      }
    }
    write_log(run.log);
  }
  // After the whole line is on the screen. A flag read: the file buffers,
  // so a full disk shows a little after the text it hit, and flush_log()
  // checks the rest.
  check_log();
}

void Printer::print(const std::vector<StyledLine>& lines) {
  for (const StyledLine& line : lines) print(line);
}

void Printer::print_marked(int base, int highlight, bool logged) {
  LineBuilder builder(console_.attribute());
  builder.marked(base, highlight, formatted_, logged);
  print(builder.take());
  console_.set_attribute(builder.attribute());
}

void Printer::screen_and_log_printf(const char* format_text, ...) {
  va_list args;
  va_start(args, format_text);
  const bool formatted = format(format_text, args);
  va_end(args);
  if (!formatted) return;
  console_.write(formatted_);
  write_log(formatted_);
  check_log();
}

void Printer::screen_and_log_printf_marked(int base, int highlight, const char* format_text, ...) {
  va_list args;
  va_start(args, format_text);
  const bool formatted = format(format_text, args);
  va_end(args);
  if (formatted) print_marked(base, highlight, true);
}

void Printer::screen_printf_marked(int base, int highlight, const char* format_text, ...) {
  va_list args;
  va_start(args, format_text);
  const bool formatted = format(format_text, args);
  va_end(args);
  if (formatted) print_marked(base, highlight, false);
}

void Printer::screen_printf(const char* format_text, ...) {
  va_list args;
  va_start(args, format_text);
  const bool formatted = format(format_text, args);
  va_end(args);
  if (formatted) console_.write(formatted_);
}

}  // namespace brental
