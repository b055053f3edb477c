// The 8-byte date fields of the kept headers, each stored once: a packet
// holds few distinct dates, so a kept header costs 4 bytes for its date
// instead of 8, and whoever reads the dates reads each distinct one once,
// by its number (FieldNumber).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "packet/header_source.h"
#include "packet/message_header.h"

namespace brental {

class DatePool {
 public:
  DatePool();
  // The number of the 8-byte date field, counted from 0 in the order the
  // dates were first added.
  uint32_t add(const char* field);
  // Writes the date back as its 8-byte field. Requires: number was given
  // by add.
  void fill(uint32_t number, char* field) const {
    std::memcpy(field, &dates_[number], MessageHeader::kDateWidth);
  }
  FieldNumber number_of(uint32_t number) const { return FieldNumber{numbering_, number}; }

 private:
  void grow_table();

  std::vector<uint64_t> dates_;  // by number: the field's bytes
  std::vector<uint32_t> table_;  // open addressing: number + 1, or 0 for none
  uint64_t numbering_;
};

}  // namespace brental
