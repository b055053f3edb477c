#include "dates/date_store.h"

namespace brental {

void DateStore::start_conference(const Conference& conference) {
  const int number = conference.number;
  counting_ =
      count_from != -2 && (count_from == -1 || (count_from <= number && number <= count_to));
}

void DateStore::count_message(const MessageHeader&, int32_t day_number) {
  if (counting_) add_day_count(*this, day_number, 1);
}

void open_date_store(DateStore&, Env&, Console&, const std::string&, const std::string&,
                     std::string_view) {}

void add_day_count(DateStore&, int32_t, int32_t) {}

void write_date_store(DateStore&, Env&) {}

}  // namespace brental
