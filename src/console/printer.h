// The four printers that everything on the report screens goes through, and
// the log mirror.
//
// Marked texts use '~' to switch between a base and a highlight attribute;
// "~~" shows one '~'. Formatting happens before the marks are read, so a '~'
// that comes from a value is markup like any other. The log file, when one
// is open, receives a plain copy: no marks, no carriage returns, UTF-8.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/styled_text.h"
#include "util/env.h"

#define BRENTAL_PRINTF(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))

namespace brental {

class Printer {
 public:
  // Requires: console outlives the printer.
  explicit Printer(Console& console) : console_(console) {}

  Console& console() { return console_; }

  // Takes ownership of the log file; nullptr closes it. file_name is shown
  // when a write fails.
  void set_log_file(std::unique_ptr<WritableFile> log_file, std::string file_name = "") {
    log_file_ = std::move(log_file);
    log_file_name_ = std::move(file_name);
    log_failure_shown_ = false;
  }
  bool has_log_file() const { return log_file_ != nullptr; }
  // Writes out what the log still holds. Throws FatalError (the scratch
  // directory removed) when a write to the log failed; the printers throw
  // it too as soon as they notice. It is thrown once: afterwards the log
  // receives nothing more, so the run can end cleanly.
  void flush_log();

  // A formatted text on the screen in the current attribute, and in the log.
  void screen_and_log_printf(const char* format, ...) BRENTAL_PRINTF(2, 3);
  // A formatted marked text on the screen, and its plain copy in the log.
  void screen_and_log_printf_marked(int base, int highlight, const char* format, ...)
      BRENTAL_PRINTF(4, 5);
  // A formatted marked text on the screen only.
  void screen_printf_marked(int base, int highlight, const char* format, ...) BRENTAL_PRINTF(4, 5);
  // A formatted text on the screen only, in the current attribute, no marks.
  void screen_printf(const char* format, ...) BRENTAL_PRINTF(2, 3);
  // Lines built as data: each run in its attribute, its log copy (without
  // carriage returns) in the log.
  void print(const StyledLine& line);
  void print(const std::vector<StyledLine>& lines);

 private:
  // Formats into formatted_; the buffer grows, so no text is ever cut.
  // False for a null format.
  bool format(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  void print_marked(int base, int highlight, bool logged);
  void write_log(std::string_view text);
  void check_log();

  Console& console_;
  std::unique_ptr<WritableFile> log_file_;
  std::string log_file_name_;
  bool log_failure_shown_ = false;
  std::string formatted_;
  std::string utf8_;
};

}  // namespace brental
