#include "console/printer.h"

#include <cstdio>

#include "console/cp437.h"

namespace brental {

void Printer::format(const char* format_text, va_list args) {
  va_list again;
  va_copy(again, args);
  if (formatted_.capacity() < 500) formatted_.reserve(500);
  formatted_.resize(formatted_.capacity());
  const int needed = std::vsnprintf(formatted_.data(), formatted_.size() + 1, format_text, args);
  if (needed < 0) {
    formatted_.clear();
  } else if (static_cast<size_t>(needed) > formatted_.size()) {
    formatted_.resize(static_cast<size_t>(needed));
    std::vsnprintf(formatted_.data(), formatted_.size() + 1, format_text, again);
  } else {
    formatted_.resize(static_cast<size_t>(needed));
  }
  va_end(again);
}

void Printer::write_log(std::string_view text, bool drop_carriage_returns) {
  if (!log_file_) return;
  utf8_.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = drop_carriage_returns ? text.find('\r', start) : std::string_view::npos;
    if (end == std::string_view::npos) end = text.size();
    append_cp437_as_utf8(utf8_, text.substr(start, end - start));
    start = end + 1;
  }
  log_file_->append(utf8_);
}

void Printer::flush_log() {
  if (log_file_) log_file_->flush();
}

void Printer::print_marked(int base, int highlight, bool mirror) {
  if (base == kCurrentAttribute) base = console_.attribute();
  console_.set_attribute(base);
  log_copy_.clear();
  bool highlighted = false;
  size_t run_start = 0;
  const std::string_view text = formatted_;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '~') continue;
    console_.write(text.substr(run_start, i - run_start));
    if (mirror) log_copy_.append(text.substr(run_start, i - run_start));
    if (i + 1 < text.size() && text[i + 1] == '~') {
      console_.write("~");
      if (mirror) log_copy_.push_back('~');
      ++i;
    } else {
      highlighted = !highlighted;
      console_.set_attribute(highlighted ? highlight : base);
    }
    run_start = i + 1;
  }
  console_.write(text.substr(run_start));
  if (mirror) {
    log_copy_.append(text.substr(run_start));
    write_log(log_copy_, true);
  }
  console_.set_attribute(base);
}

void Printer::log_printf(const char* format_text, ...) {
  if (format_text == nullptr) return;
  va_list args;
  va_start(args, format_text);
  format(format_text, args);
  va_end(args);
  console_.write(formatted_);
  write_log(formatted_, true);
}

void Printer::log_printf_marked(int base, int highlight, const char* format_text, ...) {
  if (format_text == nullptr) return;
  va_list args;
  va_start(args, format_text);
  format(format_text, args);
  va_end(args);
  print_marked(base, highlight, true);
}

void Printer::screen_printf_marked(int base, int highlight, const char* format_text, ...) {
  if (format_text == nullptr) return;
  va_list args;
  va_start(args, format_text);
  format(format_text, args);
  va_end(args);
  print_marked(base, highlight, false);
}

void Printer::screen_printf(const char* format_text, ...) {
  if (format_text == nullptr) return;
  va_list args;
  va_start(args, format_text);
  format(format_text, args);
  va_end(args);
  console_.write(formatted_);
}

void Printer::log_putch(int c) {
  console_.put(static_cast<unsigned char>(c));
  log_only_putch(c);
}

void Printer::log_only_putch(int c) {
  const char byte = static_cast<char>(c);
  write_log(std::string_view(&byte, 1), false);
}

}  // namespace brental
