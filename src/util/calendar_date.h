// A calendar day held as a day number, with the small text format used to
// print it.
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

// CP437 bytes. Weekdays are indexed 0 = Sunday; month 0 is the empty string.
extern const char* const date_weekday_names[7];
extern const char* const date_month_names[13];

class CalendarDate {
 public:
  // Four-digit year, numeric month, no weekday, full stop: 1994.06.15.
  static constexpr uint16_t kDefaultFormat = 0x0173;

  CalendarDate() = default;
  explicit CalendarDate(int32_t day_number) : day_number_(day_number) {}
  explicit CalendarDate(const YearMonthDay& date)
      : day_number_(day_number_from(date.year, date.month, date.day)) {}

  // Assigning a day keeps the format.
  CalendarDate& operator=(int32_t day_number);
  CalendarDate& operator=(const YearMonthDay& date);

  // Only bit 0 of each flag and the low 8 bits of the separator are used.
  void set_format(uint16_t four_digit_year, uint16_t numeric_month, uint16_t with_weekday,
                  uint16_t separator);
  // Bit 0 four-digit year, bit 1 numeric month, bit 2 with weekday,
  // bits 3-10 separator character.
  uint16_t format() const { return format_; }

  int32_t day_number() const { return day_number_; }
  // Gives the date back for day numbers from 1721470 (1 March of year 1) on.
  YearMonthDay year_month_day() const;
  // 0 = Sunday ... 6 = Saturday, for every day number.
  int weekday() const;
  // CP437 text in the current format, at most 30 characters for years of
  // four digits.
  std::string text() const;

  // Day arithmetic wraps around at the ends of the 32-bit range.
  CalendarDate operator+(int32_t days) const;
  CalendarDate operator-(int32_t days) const;
  CalendarDate& operator+=(int32_t days);
  CalendarDate& operator-=(int32_t days);
  CalendarDate& operator++() { return *this += 1; }
  CalendarDate& operator--() { return *this -= 1; }
  int32_t operator-(const CalendarDate& other) const;

  // Dates compare by day number alone; the format plays no part.
  friend bool operator==(const CalendarDate& a, const CalendarDate& b) {
    return a.day_number_ == b.day_number_;
  }
  friend std::strong_ordering operator<=>(const CalendarDate& a, const CalendarDate& b) {
    return a.day_number_ <=> b.day_number_;
  }

 private:
  int32_t day_number_ = 0;
  uint16_t format_ = kDefaultFormat;
};

}  // namespace brental
