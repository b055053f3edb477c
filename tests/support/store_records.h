// The date store's records written from their definition (date_records.h
// has the layout), byte by byte and apart from the program's own writer,
// so a test compares the program's bytes with these.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/civil_calendar.h"

namespace brental::testing {

inline std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

inline std::string le16(uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string le32(uint32_t value) {
  return le16(value & 0xFFFF) + le16(value >> 16);
}

// One DayCount record: the count, then the day number.
inline std::string day_number_record(int64_t count, int64_t day_number) {
  return le16(static_cast<uint32_t>(count)) + le32(static_cast<uint32_t>(day_number));
}

// One DayCount record for a date: its day number is the Julian day number.
inline std::string dated_record(int count, int year, int month, int day_of_month) {
  return day_number_record(count, tools::julian_day_of_civil(year, month, day_of_month));
}

// One PacketStamp record of a .QWK file.
inline std::string qwk_stamp_record(uint64_t length, uint16_t time, uint16_t date) {
  return std::string("QWK\0", 4) + le32(static_cast<uint32_t>(length)) + le16(time) + le16(date);
}

}  // namespace brental::testing
