#include "dates/date_store.h"

namespace brental {

void open_date_store(Program&, std::string_view) {}

void add_day_count(DateStore&, int32_t, int32_t) {}

void write_date_store(Program&) {}

}  // namespace brental
