#include "packet/qwke_lines.h"

namespace brental {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool read_kludge_lines(std::string_view text, bool utf8, FullValues& values) {
  // 0xE3 is the QWK line end (pi in code page 437); in UTF-8 it leads
  // U+3000-U+3FFF, so there only CR and LF end a line.
  const std::string_view line_ends = utf8 ? std::string_view("\r\n") : "\xE3\r\n";
  // A key with an empty value carries nothing: the field stands.
  const auto set_value = [utf8](RawValue& value, std::string_view bytes) {
    if (!trim_value(bytes).empty()) value.set_once(bytes, utf8);
  };
  bool any = false;
  while (!text.empty()) {
    const size_t end = text.find_first_of(line_ends);
    if (end == std::string_view::npos) return true;  // the line goes on
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.empty()) {
      // An empty line follows a kludge line at times; before any, the
      // message's own text has begun.
      if (!any) return false;
      continue;
    }
    if (starts_with(line, "From: ")) {
      set_value(values.from, line.substr(6));
    } else if (starts_with(line, "To: ")) {
      set_value(values.to, line.substr(4));
    } else if (starts_with(line, "Subject: ")) {
      set_value(values.subject, line.substr(9));
    } else if (!starts_with(line, "@MSGID:") && !starts_with(line, "@REPLY:") &&
               !starts_with(line, "@TZ:") && !starts_with(line, "@VIA:")) {
      return false;
    }
    any = true;
  }
  return true;
}

}  // namespace brental
