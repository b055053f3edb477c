// Calendar arithmetic and the text form of dates.
//
// The calendar formulas are the classic ones with 365.25 days a year and
// 30.6001 days a month, counted from March. They are evaluated here with
// exact integer fractions (1461/4, 306001/10000, 1221/10); C++ integer
// division truncates toward zero, which is the truncation the formulas need.
#include "util/calendar_date.h"

#include <cstdio>

namespace brental {

const char* const date_weekday_names[7] = {
    "Vas\xA0rnap", "H\x82tf\x94", "Kedd", "Szerda", "Cs\x81t\x94rt\x94k", "P\x82ntek", "Szombat",
};

const char* const date_month_names[13] = {
    "",
    "Janu\xA0r",
    "Febru\xA0r",
    "M\xA0rcius",
    "\x8Fprilis",
    "M\xA0jus",
    "J\xA3nius",
    "J\xA3lius",
    "Augusztus",
    "Szeptember",
    ("Okt\xA2"
     "ber"),  // split: b would continue the hex escape
    "November",
    "December",
};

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

// Numbers below 10 printed in two columns get a 0 instead of the blank.
void zero_fill(char* piece, int value) {
  if (value < 10 && piece[0] == ' ') piece[0] = '0';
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

void CalendarDate::set_format(uint16_t four_digit_year, uint16_t numeric_month,
                              uint16_t with_weekday, uint16_t separator) {
  format_ = static_cast<uint16_t>((four_digit_year & 1) | (numeric_month & 1) << 1 |
                                  (with_weekday & 1) << 2 | (separator & 0xFF) << 3);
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
  const int separator = (format_ >> 3) & 0xFF;
  const bool four_digit_year = format_ & 1;
  const bool numeric_month = format_ & 2;
  const bool with_weekday = format_ & 4;

  // Pieces are appended as C strings, so a NUL separator cuts its piece off
  // there.
  std::string text;
  char piece[32];

  std::snprintf(piece, sizeof piece, four_digit_year ? "%4d%c" : "%2d%c", date.year, separator);
  text += piece;

  if (numeric_month) {
    std::snprintf(piece, sizeof piece, "%2d%c", date.month, separator);
    zero_fill(piece, date.month);
  } else {
    // Day numbers before year 1 can give months outside the table.
    const bool known = date.month >= 0 && date.month <= 12;
    std::snprintf(piece, sizeof piece, " %s ", known ? date_month_names[date.month] : "");
  }
  text += piece;

  std::snprintf(piece, sizeof piece, "%2d", date.day);
  if (!with_weekday) zero_fill(piece, date.day);
  text += piece;

  if (with_weekday) {
    std::snprintf(piece, sizeof piece, "%c %s", separator, date_weekday_names[weekday()]);
    text += piece;
  }
  return text;
}

CalendarDate CalendarDate::operator+(int32_t days) const {
  CalendarDate result = *this;
  return result += days;
}

CalendarDate CalendarDate::operator-(int32_t days) const {
  CalendarDate result = *this;
  return result -= days;
}

CalendarDate& CalendarDate::operator+=(int32_t days) {
  day_number_ = wrap32(int64_t{day_number_} + days);
  return *this;
}

CalendarDate& CalendarDate::operator-=(int32_t days) {
  day_number_ = wrap32(int64_t{day_number_} - days);
  return *this;
}

int32_t CalendarDate::operator-(const CalendarDate& other) const {
  return wrap32(int64_t{day_number_} - other.day_number_);
}

}  // namespace brental
