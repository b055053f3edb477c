// A calendar day held as a day number, and its text.
//
// Day numbers are Julian day numbers from 1 March 1900 to 28 February 2100.
// The calendar treats every fourth year as a leap year (1900 and 2100
// included), so before March 1900 the numbers run one below the Julian day
// numbers. Out-of-range months and days are not rejected; they roll over into
// the neighbouring months.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace brental {

struct YearMonthDay {
  int16_t year;  // in full: 1994, not 94
  int16_t month;
  int16_t day;

  friend bool operator==(const YearMonthDay&, const YearMonthDay&) = default;
};

// Works for any input without overflow; the result is meaningful for years
// 1 to 9999.
int32_t day_number_from(int16_t year, int16_t month, int16_t day);

// The date of any day number, in a year that is not cut to 16 bits: the
// one conversion for day numbers read from the date store or made from a
// header, which may be anything. Days before the year 1 count back in the
// same calendar, so every day number gives a month from 1 to 12 and a day
// from 1 to 31. Agrees with CalendarDate::year_month_day() from 1 March of
// the year 1 on.
struct CheckedDate {
  int32_t year;
  int month;
  int day;
};
CheckedDate checked_date(int32_t day_number);

// The days of the years 1900 to 2200, the calendar that the report page
// draws; a day outside it is listed, never drawn.
bool in_drawn_calendar(int32_t day_number);

// English names: weekdays indexed 0 = Sunday, months 1 = January (month 0
// is the empty string).
extern const char* const weekday_names[7];
extern const char* const month_names[13];

class CalendarDate {
 public:
  CalendarDate() = default;
  explicit CalendarDate(int32_t day_number) : day_number_(day_number) {}
  explicit CalendarDate(const YearMonthDay& date)
      : day_number_(day_number_from(date.year, date.month, date.day)) {}

  CalendarDate& operator=(int32_t day_number);
  CalendarDate& operator=(const YearMonthDay& date);

  int32_t day_number() const { return day_number_; }
  // Gives the date back for day numbers from 1721470 (1 March of year 1) on.
  YearMonthDay year_month_day() const;
  // 0 = Sunday ... 6 = Saturday, for every day number.
  int weekday() const;
  // Four-digit year, month and day, with full stops: 1994.06.15.
  std::string text() const;

  friend bool operator==(const CalendarDate& a, const CalendarDate& b) = default;
  friend std::strong_ordering operator<=>(const CalendarDate& a, const CalendarDate& b) {
    return a.day_number_ <=> b.day_number_;
  }

 private:
  int32_t day_number_ = 0;
};

}  // namespace brental
