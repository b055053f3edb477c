// Tests of the weekday of a header date: the two-digit year's century, the
// calendar range it accepts, and today's weekday for every date it rejects.
#include <gtest/gtest.h>

#include <cstdint>

#include "stats/accounting.h"
#include "tools/civil_calendar.h"

namespace brental {
namespace {

LocalTime day(int year, int month, int day_of_month) {
  LocalTime time;
  time.year = year;
  time.month = month;
  time.day = day_of_month;
  time.hour = 12;
  return time;
}

TEST(WeekdayOf, ValidDatesGiveTheirOwnWeekday) {
  struct Case {
    int16_t yy, month, day;
    int year;  // the year the two digits stand for
  } cases[] = {
      {99, 12, 31, 1999},                     // a Friday
      {0, 1, 1, 2000},                        // 80 and below are the years 2000 and later
      {5, 1, 15, 2005},    {80, 1, 1, 2080},  // 80 is still 2080
      {79, 6, 30, 2079},   {81, 1, 1, 1981},  // 81 and above are the 1900s
      {96, 2, 29, 1996},                      // a leap day
      {0, 2, 29, 2000},                       // 2000 is a leap year
      {80, 12, 31, 2080},  {-1, 3, 1, 1999},  // 2000 + (-1)
      {-20, 1, 1, 1980},                      // the first year of the range
      {100, 7, 4, 2000},                      // 1900 + 100
      {199, 12, 31, 2099},                    // the last day of the range
  };
  const LocalTime today = day(2024, 3, 15);
  for (const Case& c : cases) {
    EXPECT_EQ(weekday_of(c.yy, c.month, c.day, today),
              tools::weekday_of_civil(c.year, c.month, c.day))
        << c.month << "-" << c.day << "-" << c.yy;
  }
  EXPECT_EQ(weekday_of(99, 12, 31, today), 5);
}

TEST(WeekdayOf, RejectedDatesGiveTodaysWeekday) {
  struct Case {
    int16_t yy, month, day;
  } cases[] = {
      {95, 2, 30},                               // no 30 February
      {99, 2, 29},                               // 1999 is no leap year
      {0, 13, 1},                                // month 13
      {0, 0, 10},                                // month 0
      {94, 6, 0},                                // day 0
      {94, 4, 31},                               // April has 30 days
      {94, 1, 32},  {94, 1, -1}, {-21, 12, 31},  // 1979, before the range
      {200, 1, 1},                               // 2100, after it
      {1995, 1, 1},                              // a four-digit year from the header is 3895 here
  };
  // Two different todays, so that no fixed weekday passes for today's.
  const LocalTime todays[] = {day(2024, 3, 15), day(2024, 3, 17), day(1999, 12, 31)};
  for (const Case& c : cases) {
    for (const LocalTime& today : todays) {
      EXPECT_EQ(weekday_of(c.yy, c.month, c.day, today),
                tools::weekday_of_civil(today.year, today.month, today.day))
          << c.month << "-" << c.day << "-" << c.yy << " on " << today.year << "-" << today.month
          << "-" << today.day;
    }
  }
}

TEST(WeekdayOf, EveryDayOfTheRangeMatchesTheCalendar) {
  const LocalTime today = day(2024, 3, 17);  // a Sunday; no valid day borrows it by mistake
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year = 1980; year <= 2079; ++year) {
    const int16_t yy = static_cast<int16_t>(year >= 2000 ? year - 2000 : year - 1900);
    if (year >= 1980 && year <= 1999 && yy <= 80) continue;  // 1980 has no two-digit form
    for (int month = 1; month <= 12; ++month) {
      const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
      const int length = kLengths[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int d = 1; d <= length + 1; ++d) {
        const int expected = d <= length ? tools::weekday_of_civil(year, month, d) : 0;
        ASSERT_EQ(weekday_of(yy, static_cast<int16_t>(month), static_cast<int16_t>(d), today),
                  expected)
            << month << "-" << d << "-" << yy;
      }
    }
  }
}

}  // namespace
}  // namespace brental
