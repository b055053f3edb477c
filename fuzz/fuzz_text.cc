// The text helpers that every reader of packet fields and options shares,
// the wildcard matching and the conversion to UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/calendar_date.h"
#include "util/calendar_rules.h"
#include "util/cp437.h"
#include "util/file_search.h"
#include "util/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string text = input;
  normalize_name(text, size % 2 == 0);
  chomp(text);
  strip_reply_prefix(text);
  copy_field(input.c_str(), input.size() < 100 ? input.size() : 100);
  parse_leading_int(input);
  std::string_view fields[3];
  split_fields(input, "-/", fields, 3);
  const DateFields date = read_date_fields(input, "-/");
  CalendarDate(YearMonthDay{full_year(date.first), date.second, date.third}).text();
  const size_t half = input.size() / 2;
  wildcard_match(std::string_view(input).substr(0, half), std::string_view(input).substr(half));
  std::string replaced = input;
  substitute_placeholder(replaced, "[MSG-FROM]", std::string_view(input).substr(half));
  std::string utf8;
  append_cp437_as_utf8(utf8, input);
  equal_ignoring_ascii_case(std::string_view(input).substr(0, half),
                            std::string_view(input).substr(half));
  return 0;
}
