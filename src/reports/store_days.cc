#include "reports/store_days.h"

#include <algorithm>

#include "dates/date_records.h"
#include "util/calendar_date.h"

namespace brental {
namespace {

void leave_out(DaysLeftOut& left_out, const ShownDay& day) {
  ++left_out.days;
  left_out.messages += day.messages;
}

}  // namespace

StoreDays store_days(const std::vector<DayTotal>& records) {
  StoreDays store;
  std::vector<ShownDay> valid;
  valid.reserve(records.size());
  for (const DayTotal& record : records) {
    if (is_valid_day_count(DayCount{record.count, record.day_number})) {
      valid.push_back(ShownDay{record.day_number, record.count});
    } else {
      ++store.records_not_valid;
    }
  }
  // A day stored in several records (a damaged file) is one day, its
  // counts summed in 64 bits: 100,000 records of 32,767 pass 32 bits.
  std::sort(valid.begin(), valid.end(),
            [](const ShownDay& a, const ShownDay& b) { return a.day_number < b.day_number; });
  std::vector<ShownDay> days;
  for (const ShownDay& day : valid) {
    if (!days.empty() && days.back().day_number == day.day_number) {
      days.back().messages += day.messages;
    } else {
      days.push_back(day);
    }
  }
  store.days_in_store = days.size();

  // The first year drawn: the kDrawnYears-th from the last that holds days.
  std::vector<int32_t> years;
  for (const ShownDay& day : days) {
    if (!in_drawn_calendar(day.day_number)) continue;
    const int32_t year = checked_date(day.day_number).year;
    if (years.empty() || years.back() != year) years.push_back(year);
  }
  const int32_t first_drawn = years.size() > kDrawnYears ? years[years.size() - kDrawnYears] : 0;
  if (years.size() > kDrawnYears) {
    store.first_year_left_out = years.front();
    store.last_year_left_out = years[years.size() - kDrawnYears - 1];
  }
  size_t outside_listed = 0;
  for (const ShownDay& day : days) {
    if (in_drawn_calendar(day.day_number)) {
      if (checked_date(day.day_number).year < first_drawn) {
        leave_out(store.earlier_years, day);
        continue;
      }
    } else if (++outside_listed > kListedOutsideDays) {
      leave_out(store.outside_not_listed, day);
      continue;
    }
    store.days.push_back(day);
  }
  return store;
}

}  // namespace brental
