// The date store's days as the page and the document show them: records
// summed by day, damaged ones counted apart, and the span bounded.
#include "reports/store_days.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "util/calendar_date.h"

namespace brental {
namespace {

int32_t day_of(int year, int month, int day) {
  return day_number_from(static_cast<int16_t>(year), static_cast<int16_t>(month),
                         static_cast<int16_t>(day));
}

TEST(StoreDays, RecordsOfOneDayAreOneDaySummedIn64Bits) {
  const int32_t day = day_of(2026, 12, 20);
  const std::vector<DayTotal> records(100000, DayTotal{day, 32767});
  const StoreDays store = store_days(records);
  EXPECT_EQ(store.days, (std::vector<ShownDay>{{day, int64_t{32767} * 100000}}));
  EXPECT_EQ(store.days_in_store, 1u);
  EXPECT_EQ(store.records_not_valid, 0u);
}

TEST(StoreDays, DamagedRecordsAreCountedApart) {
  const int32_t day = day_of(1994, 6, 15);
  const struct {
    const char* what;
    std::vector<DayTotal> records;
    std::vector<ShownDay> days;
    size_t not_valid;
  } cases[] = {
      {"a count of 0 and a negative one", {{day, 0}, {day, -5}, {day, 2}}, {{day, 2}}, 2},
      {"the extremes of the day field", {{INT32_MIN, 1}, {INT32_MAX, 1}, {day, 1}}, {{day, 1}}, 2},
      // A header dated 9999 and day 0 are far out, yet a header gives them.
      {"days outside the calendar that a header gives",
       {{0, 3}, {day_of(9999, 1, 1), 1}},
       {{0, 3}, {day_of(9999, 1, 1), 1}},
       0},
      {"only damaged records", {{day, 0}}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StoreDays store = store_days(c.records);
    EXPECT_EQ(store.days, c.days);
    EXPECT_EQ(store.records_not_valid, c.not_valid);
    EXPECT_EQ(store.days_in_store, c.days.size());
  }
}

// Every day of 1900 to 2200: the last 40 years are kept, the rest is said.
TEST(StoreDays, TheLastFortyYearsOfTheCalendar) {
  std::vector<DayTotal> records;
  for (int32_t day = day_of(1900, 1, 1); day < day_of(2201, 1, 1); ++day) {
    records.push_back({day, 2});
  }
  const StoreDays store = store_days(records);
  ASSERT_FALSE(store.days.empty());
  EXPECT_EQ(store.days.front().day_number, day_of(2161, 1, 1));
  EXPECT_EQ(store.days.back().day_number, day_of(2200, 12, 31));
  EXPECT_EQ(store.days_in_store, records.size());
  const size_t left_out = static_cast<size_t>(day_of(2161, 1, 1) - day_of(1900, 1, 1));
  EXPECT_EQ(store.earlier_years, (DaysLeftOut{left_out, 2 * static_cast<int64_t>(left_out)}));
  EXPECT_EQ(store.first_year_left_out, 1900);
  EXPECT_EQ(store.last_year_left_out, 2160);
}

// Years count when they hold days: 40 years far apart are all drawn.
TEST(StoreDays, FortyYearsApartAreAllKept) {
  std::vector<DayTotal> records;
  for (int year = 1900; year < 2200; year += 7) records.push_back({day_of(year, 3, 1), 1});
  ASSERT_EQ(records.size(), 43u);
  const StoreDays store = store_days(records);
  EXPECT_EQ(store.days.size(), 40u);
  EXPECT_EQ(store.days.front().day_number, day_of(1921, 3, 1));
  EXPECT_EQ(store.earlier_years, (DaysLeftOut{3, 3}));
  EXPECT_EQ(store.first_year_left_out, 1900);
  EXPECT_EQ(store.last_year_left_out, 1914);
}

TEST(StoreDays, TheFirstHundredDaysOutsideTheCalendar) {
  std::vector<DayTotal> records = {{day_of(2026, 1, 5), 7}};
  for (int32_t i = 0; i < 250; ++i) records.push_back({day_of(3000, 1, 1) + i, 3});
  const StoreDays store = store_days(records);
  ASSERT_EQ(store.days.size(), 1u + 100u);
  EXPECT_EQ(store.days[0], (ShownDay{day_of(2026, 1, 5), 7}));
  EXPECT_EQ(store.days.back().day_number, day_of(3000, 1, 1) + 99);
  EXPECT_EQ(store.outside_not_listed, (DaysLeftOut{150, 450}));
  EXPECT_EQ(store.earlier_years, DaysLeftOut{});
}

}  // namespace
}  // namespace brental
