// Small routines on 8-bit (CP437) text that the readers of configuration
// lines, packet fields and options share.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brental {

// printf into a string; the text is never cut. format_into reuses out's
// buffer, so a caller that formats often allocates nothing once it grew.
void format_into(std::string& out, const char* format, va_list values)
    __attribute__((format(printf, 2, 0)));
std::string string_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Removes one trailing line feed (a carriage return stays).
std::string& chomp(std::string& text);

// Tidies a name, subject or option in place, in this order: trailing line
// feeds, then trailing blanks (not tabs) go; commas become blanks, and so do
// double quotes when blank_quotes is set; then leading blanks and tabs go.
// The order matters: a trailing comma becomes a blank that stays.
std::string& normalize_name(std::string& text, bool blank_quotes);

// A fixed-width field: at most width bytes of source, ending early at a zero
// byte, as the fixed fields of a message header are stored without a
// terminator.
std::string copy_field(const char* source, size_t width);
void copy_field(std::string& out, const char* source, size_t width);

// Replaces the first occurrence of placeholder with value. False when the
// placeholder is absent (text unchanged).
bool substitute_placeholder(std::string& text, std::string_view placeholder,
                            std::string_view value);

// Removes one leading "Re:" in any case (the blank after it stays).
std::string& strip_reply_prefix(std::string& text);

// Reads a decimal integer as atoi() does: leading white space, an optional
// sign, digits up to the first other character; no digits give 0. The value
// wraps modulo 2^32, so a 16-bit caller keeps its low 16 bits.
int32_t parse_leading_int(std::string_view text);

// Splits text at any of the separator bytes as a tokenizer does: a run of
// separators counts as one and leading separators are skipped. Fills at most
// max_fields views into fields and returns how many were found.
int split_fields(std::string_view text, std::string_view separators, std::string_view* fields,
                 int max_fields);

// Compares treating only the ASCII letters as equal across case.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);
inline char fold_ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
std::string& upper_case_ascii(std::string& text);

// A path split as the DOS path splitter does: the directory with its trailing
// '/', the name, and the extension with its dot.
struct PathParts {
  std::string directory;
  std::string name;
  std::string extension;
};
PathParts split_path(std::string_view path);

}  // namespace brental
