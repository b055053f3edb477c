#include "console/styled_text.h"

namespace brental {

std::string StyledLine::text() const {
  std::string out;
  for (const TextRun& run : runs) out += run.text;
  return out;
}

std::string StyledLine::log_text() const {
  std::string out;
  for (const TextRun& run : runs) out += run.log;
  return out;
}

LineBuilder& LineBuilder::colour(int colour) {
  attribute_ = (attribute_ & 0xF0) | (colour & 0x0F);
  return *this;
}

LineBuilder& LineBuilder::background(int colour) {
  attribute_ = (attribute_ & 0x0F) | ((colour & 0x0F) << 4);
  return *this;
}

LineBuilder& LineBuilder::attribute(int attribute) {
  attribute_ = attribute & 0xFF;
  return *this;
}

void LineBuilder::append(std::string_view text, std::string_view log, bool bar, bool needs_colour) {
  if (text.empty() && log.empty()) return;
  if (!current_.runs.empty() && current_.runs.back().attribute == attribute_ &&
      current_.runs.back().bar == bar && !current_.runs.back().utf8 &&
      current_.runs.back().needs_colour == needs_colour) {
    current_.runs.back().text += text;
    current_.runs.back().log += log;
  } else {
    current_.runs.push_back(
        TextRun{attribute_, std::string(text), std::string(log), bar, false, needs_colour});
  }
}

LineBuilder& LineBuilder::utf8_text(std::string_view text) {
  if (!text.empty()) {
    current_.runs.push_back(TextRun{attribute_, std::string(text), std::string(text), false, true});
  }
  return *this;
}

LineBuilder& LineBuilder::bar(std::string_view text, std::string_view log) {
  append(text, log, true);
  return *this;
}

LineBuilder& LineBuilder::colour_bar(std::string_view text, std::string_view log) {
  append(text, log, true, true);
  return *this;
}

LineBuilder& LineBuilder::text_and_log(std::string_view text, std::string_view log) {
  // A line feed ends the line; the log copy follows the text when it is the
  // same text or none.
  const bool split = log.empty() || log == text;
  size_t start = 0;
  for (size_t at = text.find('\n'); split && at != std::string_view::npos;
       at = text.find('\n', start)) {
    const std::string_view piece = text.substr(start, at + 1 - start);
    append(piece, log.empty() ? "" : piece);
    lines_.push_back(std::move(current_));
    current_ = StyledLine{};
    start = at + 1;
  }
  append(text.substr(start), split ? (log.empty() ? "" : text.substr(start)) : log);
  return *this;
}

LineBuilder& LineBuilder::marked(int base, int highlight, std::string_view text, bool logged) {
  if (base < 0) base = attribute_;
  attribute(base);
  bool highlighted = false;
  size_t run_start = 0;
  auto add = [&](std::string_view piece) { text_and_log(piece, logged ? piece : ""); };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '~') continue;
    add(text.substr(run_start, i - run_start));
    if (i + 1 < text.size() && text[i + 1] == '~') {
      add("~");
      ++i;
    } else {
      highlighted = !highlighted;
      attribute(highlighted ? highlight : base);
    }
    run_start = i + 1;
  }
  add(text.substr(run_start));
  return attribute(base);
}

LineBuilder& LineBuilder::end_line() {
  return text("\r\n");
}

LineBuilder& LineBuilder::pause_here() {
  current_.pause_before = true;
  return *this;
}

std::vector<StyledLine> LineBuilder::take() {
  if (!current_.runs.empty()) {
    lines_.push_back(std::move(current_));
    current_ = StyledLine{};
  }
  return std::move(lines_);
}

}  // namespace brental
