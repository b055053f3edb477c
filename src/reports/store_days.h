// The days of the date store as the report page and the JSON document show
// them: the records summed by day, those of a damaged file counted apart,
// and a bounded span of the rest, so that no store, however large or
// damaged, makes a page or a document of more than a few hundred KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brental {

// A record of the per-day count file as the store holds it.
struct DayTotal {
  int32_t day_number = 0;
  int32_t count = 0;
};

// A day: the messages of every record of that day.
struct ShownDay {
  int32_t day_number = 0;
  int64_t messages = 0;

  friend bool operator==(const ShownDay&, const ShownDay&) = default;
};

// Days that are not shown, and their messages.
struct DaysLeftOut {
  size_t days = 0;
  int64_t messages = 0;

  friend bool operator==(const DaysLeftOut&, const DaysLeftOut&) = default;
};

// The calendar draws the last kDrawnYears years that hold days; a year costs
// a row of 366 cells whether it holds one day or all of them.
inline constexpr size_t kDrawnYears = 40;
// Days outside the calendar (a header dated 9999) are listed, the first
// kListedOutsideDays of them.
inline constexpr size_t kListedOutsideDays = 100;

struct StoreDays {
  // Ascending by day number, one a day: the days of the years drawn, and
  // the days outside the calendar that are listed.
  std::vector<ShownDay> days;
  size_t days_in_store = 0;      // the distinct days of the valid records
  size_t records_not_valid = 0;  // records that fail is_valid_day_count
  // Calendar days of the years before those drawn; first_year and
  // last_year are the first and the last of those years.
  DaysLeftOut earlier_years;
  int32_t first_year_left_out = 0, last_year_left_out = 0;
  // Days outside the calendar after the first kListedOutsideDays.
  DaysLeftOut outside_not_listed;
};

// Requires: records in any order.
StoreDays store_days(const std::vector<DayTotal>& records);

}  // namespace brental
