// The calendar rules that the reading of dates shares: the date fields of
// message headers and of the /S option, the century of a short year, leap
// years and month lengths.
#pragma once

#include <cstdint>
#include <string_view>

namespace brental {

// The Gregorian rule: every fourth year, but not the centuries that 400
// does not divide.
bool is_leap_year(int year);
// Requires: month from 1 to 12.
int days_in_month(int year, int month);

// Three numbers of a date text: split at any of the separators (a run of
// them counts as one, leading ones are skipped), each read as atoi() does
// (no digits, or a missing field, give 0). Text after the third field is
// ignored.
struct DateFields {
  int16_t first = 0, second = 0, third = 0;
};
DateFields read_date_fields(std::string_view text, std::string_view separators);

// The year that a year field stands for: two-digit years 0 to 80 are 2000 to
// 2080, other years below 1000 get 1900 added (94 is 1994, 105 is 2005),
// and four-digit years stand as written. Packets of this century carry
// two-digit years, so 26 must mean 2026, not 1926.
int16_t full_year(int16_t year);

}  // namespace brental
