#include "util/calendar_rules.h"

#include "util/text_helpers.h"

namespace brental {

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

DateFields read_date_fields(std::string_view text, std::string_view separators) {
  std::string_view parts[3];
  const int found = split_fields(text, separators, parts, 3);
  const auto value = [&](int i) {
    return static_cast<int16_t>(i < found ? parse_leading_int(parts[i]) : 0);
  };
  return DateFields{value(0), value(1), value(2)};
}

int16_t full_year(int16_t year) {
  if (year >= 0 && year <= 80) return static_cast<int16_t>(year + 2000);
  return static_cast<int16_t>(year < 1000 ? year + 1900 : year);
}

}  // namespace brental
