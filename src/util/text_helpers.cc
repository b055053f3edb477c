/*
 * Formats, tidies, splits and parses short text, with no state kept between calls. The editors
 * that return a reference give back the string they were passed, so calls can be nested.
 * split_fields hands out views into its input, which must outlive them, while split_path returns
 * copies. Case is folded for ASCII letters only, so bytes above 127 compare as they are.
 */
#include "util/text_helpers.h"

#include <algorithm>
#include <cstdio>

namespace brental {

void format_into(std::string& out, const char* format, va_list values) {
  // The first vsnprintf uses up values, so a second pass needs a copy taken beforehand.
  va_list again;
  va_copy(again, values);
  if (out.capacity() < 500) out.reserve(500);
  // The whole capacity serves as the buffer, and the extra 1 passed below is the place of the
  // terminating zero. At a capacity of 500, a text of 500 characters fits at once; one of 501 is
  // formatted again after the resize.
  out.resize(out.capacity());
  const int needed = std::vsnprintf(out.data(), out.size() + 1, format, values);
  if (needed < 0) {
    out.clear();
  } else if (static_cast<size_t>(needed) > out.size()) {
    out.resize(static_cast<size_t>(needed));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  } else {
    out.resize(static_cast<size_t>(needed));
  }
  va_end(again);
}

std::string string_printf(const char* format, ...) {
  std::string out;
  va_list values;
  va_start(values, format);
  format_into(out, format, values);
  va_end(values);
  return out;
}

std::string& chomp(std::string& text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string& normalize_name(std::string& text, bool blank_quotes) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text) {
    if (c == ',' || (blank_quotes && c == '"')) c = ' ';
  }
  const size_t first = text.find_first_not_of(" \t");
  // When only blanks and tabs are left, no first character is found and the whole text goes.
  text.erase(0, first == std::string::npos ? text.size() : first);
  return text;
}

void copy_field(std::string& out, const char* source, size_t width) {
  size_t length = 0;
  while (length < width && source[length] != '\0') ++length;
  out.assign(source, length);
}

std::string copy_field(const char* source, size_t width) {
  std::string out;
  copy_field(out, source, width);
  return out;
}

bool substitute_placeholder(std::string& text, std::string_view placeholder,
                            std::string_view value) {
  const size_t at = text.find(placeholder);
  if (at == std::string::npos) return false;
  // The search does not go on into the inserted value, so a value that contains the placeholder is
  // not expanded again.
  text.replace(at, placeholder.size(), value);
  return true;
}

std::string& strip_reply_prefix(std::string& text) {
  if (text.size() >= 3 && fold_ascii_upper(text[0]) == 'R' && fold_ascii_upper(text[1]) == 'E' &&
      text[2] == ':') {
    text.erase(0, 3);
  }
  return text;
}

int32_t parse_leading_int(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Unsigned arithmetic wraps where signed overflow would be undefined: "4294967297" reads as 1.
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int split_fields(std::string_view text, std::string_view separators, std::string_view* fields,
                 int max_fields) {
  int count = 0;
  size_t i = 0;
  // Once max_fields views are filled, the rest of text is left unread. An empty field is not
  // reported: "a,,b" split at "," gives "a" and "b".
  while (count < max_fields) {
    while (i < text.size() && separators.find(text[i]) != std::string_view::npos) ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && separators.find(text[i]) == std::string_view::npos) ++i;
    fields[count++] = text.substr(start, i - start);
  }
  return count;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold_ascii_upper(a[i]) != fold_ascii_upper(b[i])) return false;
  }
  return true;
}

std::string& upper_case_ascii(std::string& text) {
  for (char& c : text) c = fold_ascii_upper(c);
  return text;
}

PathParts split_path(std::string_view path) {
  PathParts parts;
  const size_t slash = path.rfind('/');
  const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  parts.directory = std::string(path.substr(0, name_start));
  const std::string_view file = path.substr(name_start);
  // Only a dot after the last slash counts, and the last one wins: "in.d/a.b.qwk" gives "in.d/",
  // "a.b" and ".qwk". A name such as ".rc" is all extension, with an empty name.
  const size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(file);
  } else {
    parts.name = std::string(file.substr(0, dot));
    parts.extension = std::string(file.substr(dot));
  }
  return parts;
}

}  // namespace brental
