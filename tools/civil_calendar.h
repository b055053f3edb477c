// The proleptic Gregorian calendar by day counts (Howard Hinnant's
// days_from_civil and civil_from_days): the generator's dates, and the
// tests' independent reckoning of days and weekdays.
#ifndef BRENTAL_TOOLS_CIVIL_CALENDAR_H_
#define BRENTAL_TOOLS_CIVIL_CALENDAR_H_

#include <cstdint>

namespace brental::tools {

struct Civil {
  int64_t year;
  int month, day;
};

// Days since 1970-01-01.
constexpr int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr Civil civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2), month, day};
}

constexpr bool is_leap(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int days_in_month(int64_t y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// 0 = Sunday; 1 January 1970 was a Thursday.
constexpr int weekday_of_civil(int64_t y, int m, int d) {
  return static_cast<int>(((days_from_civil(y, m, d) % 7) + 7 + 4) % 7);
}

// The Julian day number (1 January 2000 is 2451545).
constexpr int64_t julian_day_of_civil(int64_t y, int m, int d) {
  return days_from_civil(y, m, d) + 2440588;
}

}  // namespace brental::tools

#endif  // BRENTAL_TOOLS_CIVIL_CALENDAR_H_
