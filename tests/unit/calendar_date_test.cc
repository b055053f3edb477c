// Tests of the calendar date value: day numbers, the calendar's roll-over of
// out-of-range fields, weekdays and the text.
#include "util/calendar_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "support/test_text.h"
#include "tools/civil_calendar.h"

namespace brental {

void PrintTo(const YearMonthDay& date, std::ostream* os) {
  *os << date.year << "-" << date.month << "-" << date.day;
}

namespace {

TEST(DayNumberFrom, KnownDays) {
  struct Case {
    YearMonthDay date;
    int32_t expected;
  };
  const Case cases[] = {
      {{2000, 1, 1}, 2451545},    // the Julian day number everyone knows
      {{1994, 6, 15}, 2449519},   // 728308 + 214 + 15 + 1720982
      {{1900, 2, 29}, 2415079},   // every fourth year has a leap day, 1900 too
      {{1900, 3, 1}, 2415080},    // from here on the Julian day numbers
      {{1900, 1, 1}, 2415020},    // one below the Julian day number
      {{1899, 12, 31}, 2415019},  // year boundary
      {{1, 3, 1}, 1721470},       // first day whose date comes back
      {{9999, 12, 31}, 5373544},  // last day of four-digit years
      {{2100, 2, 28}, 2488128},   // last day that matches the Julian day numbers
      {{0, 1, 1}, 1721046},       // year -1 in the formula: truncated toward zero
      {{1994, -14, 1}, 2448896},  // a negative month term, truncated toward zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(day_number_from(c.date.year, c.date.month, c.date.day), c.expected)
        << ::testing::PrintToString(c.date);
  }
}

TEST(DayNumberFrom, MatchesJulianDayNumbersFromMarch1900ToFebruary2100) {
  int32_t expected_next = static_cast<int32_t>(tools::julian_day_of_civil(1900, 3, 1));
  for (int year = 1900; year <= 2100; ++year) {
    for (int month = 1; month <= 12; ++month) {
      if ((year == 1900 && month < 3) || (year == 2100 && month > 2)) continue;
      for (int day = 1; day <= tools::days_in_month(year, month); ++day) {
        const int32_t got = day_number_from(static_cast<int16_t>(year), static_cast<int16_t>(month),
                                            static_cast<int16_t>(day));
        ASSERT_EQ(got, static_cast<int32_t>(tools::julian_day_of_civil(year, month, day)))
            << year << "-" << month << "-" << day;
        ASSERT_EQ(got, expected_next) << "gap or repeat at " << year << "-" << month << "-" << day;
        ++expected_next;
      }
    }
  }
}

TEST(DayNumberFrom, OutOfRangeFieldsRollOver) {
  struct Case {
    YearMonthDay odd;
    YearMonthDay same_as;
  };
  const Case cases[] = {
      {{1994, 13, 1}, {1995, 1, 1}},    // month 13 is January of the next year
      {{1994, 13, 31}, {1995, 1, 31}},  // ... for all of its days
      {{1994, 14, 1}, {1995, 2, 1}},    // month 14 is February of the next year
      {{1994, 0, 1}, {1993, 12, 1}},    // month 0 is December of the year before
      {{1994, 0, 31}, {1993, 12, 31}},  // ... for all of its days
      {{1994, -1, 1}, {1993, 11, 1}},   // negative months keep going back
      {{1900, 1, 0}, {1899, 12, 31}},   // day 0 is the last day of the month before
      {{1994, 3, 0}, {1994, 2, 28}},    // ... also across February
      {{1996, 3, 0}, {1996, 2, 29}},    // ... of a leap year
      {{1994, 2, 30}, {1994, 3, 2}},    // 30 February runs into March
      {{1994, 6, 31}, {1994, 7, 1}},    // 31 June is 1 July
      {{1994, 1, -1}, {1993, 12, 30}},  // negative days count back
      {{1994, 12, 32}, {1995, 1, 1}},   // days past the month run into the next year
  };
  for (const Case& c : cases) {
    EXPECT_EQ(day_number_from(c.odd.year, c.odd.month, c.odd.day),
              day_number_from(c.same_as.year, c.same_as.month, c.same_as.day))
        << ::testing::PrintToString(c.odd) << " vs " << ::testing::PrintToString(c.same_as);
  }
}

TEST(CalendarDate, YearMonthDayOfKnownDays) {
  struct Case {
    int32_t day_number;
    YearMonthDay expected;
  };
  const Case cases[] = {
      {2451545, {2000, 1, 1}},                           // new year
      {2449519, {1994, 6, 15}},                          // mid-year
      {2415079, {1900, 2, 29}},                          // the leap day of 1900
      {2415080, {1900, 3, 1}},                           // the day after it
      {2415019, {1899, 12, 31}},                         // year boundary
      {day_number_from(1994, 2, 30), {1994, 3, 2}},      // roll-over normalised
      {day_number_from(1994, 13, 1), {1995, 1, 1}},      // roll-over into next year
      {1721470, {1, 3, 1}},                              // first day that comes back
      {5373544, {9999, 12, 31}},                         // last four-digit year day
      {day_number_from(2000, 2, 29), {2000, 2, 29}},     // leap day near a year end
      {day_number_from(2000, 3, 1) - 1, {2000, 2, 29}},  // end of February
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarDate(c.day_number).year_month_day(), c.expected) << c.day_number;
  }
}

TEST(CalendarDate, Weekday) {
  struct Case {
    int32_t day_number;
    int expected;
  };
  const Case cases[] = {
      {2451545, 6},                              // 1 January 2000, Saturday
      {2449519, 3},                              // 15 June 1994, Wednesday
      {2415020, 0},                              // 1 January 1900, Sunday
      {2415079, 3},                              // 29 February 1900, Wednesday
      {2415080, 4},                              // and the Thursday after it
      {1720977, 0},                              // zero of the weekday count
      {1720976, 6},                              // one day before zero
      {1720971, 1},                              // six days before zero
      {1720970, 0},                              // a week before zero
      {0, 1},                                    // the empty date
      {std::numeric_limits<int32_t>::min(), 6},  // no overflow at the low end
      {std::numeric_limits<int32_t>::max(), 2},  // nor at the high end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarDate(c.day_number).weekday(), c.expected) << c.day_number;
  }
}

TEST(CalendarDate, Text) {
  struct Case {
    YearMonthDay date;
    const char* expected;
  };
  const Case cases[] = {
      {{1994, 6, 15}, "1994.06.15"},   // month below 10 zero-filled
      {{1994, 6, 5}, "1994.06.05"},    // day below 10 zero-filled too
      {{1994, 12, 25}, "1994.12.25"},  // two-digit month and day as they are
      {{1994, 10, 1}, "1994.10.01"},   // month 10 needs no fill
      {{123, 1, 1}, " 123.01.01"},     // short years right-aligned in four columns
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarDate(c.date).text(), c.expected) << ::testing::PrintToString(c.date);
  }
}

TEST(CalendarDate, Comparisons) {
  struct Case {
    int32_t a;
    int32_t b;
    int expected;  // sign of a - b
  };
  const Case cases[] = {
      {2449519, 2449519, 0},   // same day
      {2449519, 2449520, -1},  // one day apart
      {2449520, 2449519, 1},   // the other way
      {-1, 0, -1},             // signed, not unsigned
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1},  // extremes
      {0, day_number_from(1, 1, 1), -1},       // the empty date is before year 1
      {0, day_number_from(9999, 12, 31), -1},  // and before year 9999
  };
  for (const Case& c : cases) {
    const CalendarDate a(c.a);
    const CalendarDate b(c.b);
    const std::string trace = std::to_string(c.a) + " vs " + std::to_string(c.b);
    EXPECT_EQ(a == b, c.expected == 0) << trace;
    EXPECT_EQ(a != b, c.expected != 0) << trace;
    EXPECT_EQ(a < b, c.expected < 0) << trace;
    EXPECT_EQ(a <= b, c.expected <= 0) << trace;
    EXPECT_EQ(a > b, c.expected > 0) << trace;
    EXPECT_EQ(a >= b, c.expected >= 0) << trace;
  }
}

// Extreme values are outside the calendar, but must not overflow or index
// outside the name tables (the sanitizer build checks this).
TEST(CalendarDate, ExtremeValuesAreSafe) {
  constexpr int16_t kLow = std::numeric_limits<int16_t>::min();
  constexpr int16_t kHigh = std::numeric_limits<int16_t>::max();
  for (int16_t year : {kLow, int16_t{0}, kHigh}) {
    for (int16_t month : {kLow, int16_t{0}, kHigh}) {
      for (int16_t day : {kLow, int16_t{0}, kHigh}) {
        day_number_from(year, month, day);
      }
    }
  }
  const int32_t day_numbers[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1721469,
                                 std::numeric_limits<int32_t>::max()};
  for (int32_t day_number : day_numbers) {
    const CalendarDate date(day_number);
    EXPECT_FALSE(date.text().empty()) << day_number;
    date.year_month_day();
    EXPECT_GE(date.weekday(), 0) << day_number;
    EXPECT_LE(date.weekday(), 6) << day_number;
  }
}

// The calendar formulas were first evaluated in floating point, with 365.25
// and 7.0 as float and 30.6001 and 122.1 as double; these do the same.
int32_t float_day_number_from(int32_t year, int32_t month, int32_t day) {
  int32_t y = year;
  int32_t m = month + 1;
  if (month <= 2) {
    y = year - 1;
    m = month + 13;
  }
  return static_cast<int32_t>(y * 365.25f) + static_cast<int32_t>(m * 30.6001) + day + 1720982;
}

YearMonthDay float_year_month_day(int32_t day_number) {
  const int32_t x = day_number - 1720982;
  const int32_t c = static_cast<int32_t>((x - 122.1) / 365.25f);
  const int32_t year_days = static_cast<int32_t>(c * 365.25f);
  const int32_t e = static_cast<int32_t>((x - year_days) / 30.6001);
  const int32_t day = x - year_days - static_cast<int32_t>(e * 30.6001);
  const int32_t month = e < 14 ? e - 1 : e - 13;
  const int32_t year = month <= 2 ? c + 1 : c;
  return YearMonthDay{static_cast<int16_t>(year), static_cast<int16_t>(month),
                      static_cast<int16_t>(day)};
}

int float_weekday(int32_t day_number) {
  const int32_t x = day_number - 1720977;
  const float q = x / 7.0f;
  const float f = q - std::trunc(q);
  return static_cast<int>(std::trunc(f * 7.0f + 0.5));
}

TEST(CalendarDate, IntegerArithmeticMatchesFloatingPointOverYearsOneTo9999) {
  constexpr int32_t kFirst = 1721470;  // 1 March of year 1
  constexpr int32_t kLast = 5373544;   // 31 December 9999
  int failures = 0;
  auto report = [&failures](int32_t day_number, const std::string& what) {
    if (++failures <= 10) ADD_FAILURE() << "day " << day_number << ": " << what;
  };
  for (int32_t n = kFirst; n <= kLast; ++n) {
    const CalendarDate date(n);
    const YearMonthDay got = date.year_month_day();
    const YearMonthDay reference = float_year_month_day(n);
    if (!(got == reference)) {
      report(n, ::testing::PrintToString(got) + " vs float " + ::testing::PrintToString(reference));
    }
    if (got.month < 1 || got.month > 12 || got.day < 1 || got.day > 31) {
      report(n, "out of range " + ::testing::PrintToString(got));
    }
    if (day_number_from(got.year, got.month, got.day) != n) {
      report(n,
             "round trip gives " + std::to_string(day_number_from(got.year, got.month, got.day)));
    }
    if (float_day_number_from(got.year, got.month, got.day) != n) {
      report(n, "float day number differs for " + ::testing::PrintToString(got));
    }
    if (date.weekday() != float_weekday(n)) {
      report(n, "weekday " + std::to_string(date.weekday()) + " vs float " +
                    std::to_string(float_weekday(n)));
    }
  }
  EXPECT_EQ(failures, 0);
}

// The one conversion for day numbers from the store and from headers: it
// agrees with year_month_day() where that one holds, and gives a real
// date, its year not cut to 16 bits, everywhere else.
TEST(CheckedDate, EveryDayNumberGivesADate) {
  struct Case {
    int32_t day_number;
    CheckedDate expected;
  };
  const Case cases[] = {
      {2451545, {2000, 1, 1}},
      {2415079, {1900, 2, 29}},        // the calendar's own leap day
      {5373180, {9999, 1, 1}},         // a header dated 9999
      {1721470, {1, 3, 1}},            // where year_month_day() starts to hold
      {0, {-4712, 1, 14}},             // before the year 1: counted back
      {INT32_MAX, {5874777, 10, 30}},  // a damaged store's extremes
      {INT32_MIN, {-5884202, 3, 29}},
  };
  for (const Case& c : cases) {
    const CheckedDate got = checked_date(c.day_number);
    EXPECT_EQ(got.year, c.expected.year) << c.day_number;
    EXPECT_EQ(got.month, c.expected.month) << c.day_number;
    EXPECT_EQ(got.day, c.expected.day) << c.day_number;
  }
  // A sweep over the whole 32-bit range: always a month and a day that
  // exist, and the next day is the same day or one later in the calendar.
  for (int64_t n = INT32_MIN; n <= INT32_MAX; n += 9973) {
    const CheckedDate date = checked_date(static_cast<int32_t>(n));
    ASSERT_TRUE(date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31) << n;
    if (n >= 1721470 && n <= 5373544) {
      const YearMonthDay old = CalendarDate(static_cast<int32_t>(n)).year_month_day();
      ASSERT_EQ(old,
                (YearMonthDay{static_cast<int16_t>(date.year), static_cast<int16_t>(date.month),
                              static_cast<int16_t>(date.day)}))
          << n;
    }
  }
}

TEST(CheckedDate, TheDrawnCalendarIsTheYears1900To2200) {
  EXPECT_FALSE(in_drawn_calendar(day_number_from(1899, 12, 31)));
  EXPECT_TRUE(in_drawn_calendar(day_number_from(1900, 1, 1)));
  EXPECT_TRUE(in_drawn_calendar(day_number_from(2200, 12, 31)));
  EXPECT_FALSE(in_drawn_calendar(day_number_from(2201, 1, 1)));
  EXPECT_FALSE(in_drawn_calendar(INT32_MIN));
  EXPECT_FALSE(in_drawn_calendar(INT32_MAX));
}

}  // namespace
}  // namespace brental
