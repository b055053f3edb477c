// Day numbers, weekdays and the text form of dates.
//
// The calendar formulas are the classic ones with 365.25 days a year and
// 30.6001 days a month, counted from March. They are evaluated here with
// exact integer fractions (1461/4, 306001/10000, 1221/10); C++ integer
// division truncates toward zero, which is the truncation the formulas need.
#include "util/calendar_date.h"

#include <cstdio>

namespace brental {

const char* const weekday_names[7] = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

const char* const month_names[13] = {"",        "January",  "February", "March",  "April",
                                     "May",     "June",     "July",     "August", "September",
                                     "October", "November", "December"};

namespace {

constexpr int64_t kMonthEpoch = 1720982;
constexpr int64_t kWeekdayEpoch = 1720977;  // a Sunday

int64_t year_days(int64_t years) {
  return years * 1461 / 4;
}
int64_t month_days(int64_t months) {
  return months * 306001 / 10000;
}

// The value wraps into 32 bits rather than overflowing.
int32_t wrap32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Division that rounds toward minus infinity, for the negative day
// numbers of a damaged store. Requires: divisor > 0.
int64_t floor_div(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return value % divisor < 0 ? quotient - 1 : quotient;
}

}  // namespace

int32_t day_number_from(int16_t year, int16_t month, int16_t day) {
  // Years begin in March, so that the leap day ends the year.
  int64_t y = year;
  int64_t m = month;
  if (m > 2) {
    m += 1;
  } else {
    y -= 1;
    m += 13;
  }
  return wrap32(year_days(y) + month_days(m) + day + kMonthEpoch);
}

CheckedDate checked_date(int32_t day_number) {
  // The formulas of year_month_day(), with rounding down in place of
  // truncation, which is the same for the days of the year 1 on.
  const int64_t x = int64_t{day_number} - kMonthEpoch;
  const int64_t c = floor_div(20 * x - 2442, 7305);
  const int64_t in_year = x - floor_div(c * 1461, 4);
  const int64_t e = floor_div(in_year * 10000, 306001);
  const int64_t day = in_year - floor_div(e * 306001, 10000);
  const int64_t month = e < 14 ? e - 1 : e - 13;
  const int64_t year = month <= 2 ? c + 1 : c;
  // |x| < 2^32, so the year is below 12 million either way.
  return CheckedDate{static_cast<int32_t>(year), static_cast<int>(month), static_cast<int>(day)};
}

bool in_drawn_calendar(int32_t day_number) {
  static const int32_t first = day_number_from(1900, 1, 1);
  static const int32_t after_last = day_number_from(2201, 1, 1);
  return day_number >= first && day_number < after_last;
}

CalendarDate& CalendarDate::operator=(int32_t day_number) {
  day_number_ = day_number;
  return *this;
}

CalendarDate& CalendarDate::operator=(const YearMonthDay& date) {
  day_number_ = day_number_from(date.year, date.month, date.day);
  return *this;
}

YearMonthDay CalendarDate::year_month_day() const {
  const int64_t x = int64_t{day_number_} - kMonthEpoch;
  // trunc((x - 122.1) / 365.25) with both fractions scaled to integers.
  const int64_t c = (20 * x - 2442) / 7305;
  const int64_t in_year = x - year_days(c);
  const int64_t e = in_year * 10000 / 306001;
  const int64_t day = in_year - month_days(e);
  const int64_t month = e < 14 ? e - 1 : e - 13;
  const int64_t year = month <= 2 ? c + 1 : c;
  // Years beyond 16 bits are not representable; they wrap.
  return YearMonthDay{static_cast<int16_t>(year), static_cast<int16_t>(month),
                      static_cast<int16_t>(day)};
}

int CalendarDate::weekday() const {
  const int64_t x = int64_t{day_number_} - kWeekdayEpoch;
  return static_cast<int>((x % 7 + 7) % 7);
}

std::string CalendarDate::text() const {
  const YearMonthDay date = year_month_day();
  // Short years are right-aligned in four columns, as the year was always
  // printed; month and day get leading zeros.
  char text[32];
  std::snprintf(text, sizeof text, "%4d.%02d.%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace brental
