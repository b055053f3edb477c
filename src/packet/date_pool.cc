#include "packet/date_pool.h"

namespace brental {
namespace {

static_assert(MessageHeader::kDateWidth == sizeof(uint64_t), "a date field is one word");

size_t slot_of(uint64_t date, size_t mask) {
  return static_cast<size_t>((date * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

DatePool::DatePool() : numbering_(new_field_numbering()) {
  table_.assign(256, 0);
}

void DatePool::grow_table() {
  table_.assign(table_.size() * 2, 0);
  const size_t mask = table_.size() - 1;
  for (size_t number = 0; number < dates_.size(); ++number) {
    size_t i = slot_of(dates_[number], mask);
    while (table_[i] != 0) i = (i + 1) & mask;
    table_[i] = static_cast<uint32_t>(number + 1);
  }
}

uint32_t DatePool::add(const char* field) {
  uint64_t date;
  std::memcpy(&date, field, sizeof date);
  const size_t mask = table_.size() - 1;
  size_t i = slot_of(date, mask);
  for (; table_[i] != 0; i = (i + 1) & mask) {
    if (dates_[table_[i] - 1] == date) return table_[i] - 1;
  }
  // No more dates than headers, whose count the store holds to 32 bits.
  const auto number = static_cast<uint32_t>(dates_.size());
  dates_.push_back(date);
  table_[i] = number + 1;
  // Keep the load at most one half, so probes stay short.
  if (dates_.size() * 2 > table_.size()) grow_table();
  return number;
}

}  // namespace brental
