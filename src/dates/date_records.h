// The records of the date store's two files, written and read byte by byte.
//
// DayCount, 6 bytes, one per day in the per-day count file (.BR1), records
// back to back with no header:
//   offset 0, 2 bytes: count, signed 16-bit little-endian: messages written
//                      that day
//   offset 2, 4 bytes: day number (calendar_date.h), signed 32-bit
//                      little-endian
// In memory a count is 32-bit, so big packets add up right; one above
// 32,767 is stored as 32,767 (and one below -32,768, from a damaged file
// and no real count, as -32,768).
//
// PacketStamp, 12 bytes, one per counted packet in the register (.BR2):
//   offset 0,  4 bytes: the packet file's extension without its dot, cut to
//                       3 characters, zero bytes up to 4 (MYBBS.QWK: "QWK\0")
//   offset 4,  4 bytes: the file's length, unsigned 32-bit little-endian
//                       (its low 32 bits)
//   offset 8,  2 bytes: time of its last change, FAT form: bits 0-4 seconds
//                       / 2, bits 5-10 minutes, bits 11-15 hours
//   offset 10, 2 bytes: date of its last change, FAT form: bits 0-4 day,
//                       bits 5-8 month, bits 9-15 years since 1980
// A file whose length is no whole number of records ends in a piece of
// one: those trailing bytes are no record and are not read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/env.h"

namespace brental {

inline constexpr size_t kDayCountSize = 6;
inline constexpr size_t kPacketStampSize = 12;

struct DayCount {
  int32_t count = 0;
  int32_t day_number = 0;

  friend bool operator==(const DayCount&, const DayCount&) = default;
};

struct PacketStamp {
  std::array<char, 4> extension{};  // the last byte is always 0
  uint32_t length = 0;
  uint16_t time = 0;
  uint16_t date = 0;

  friend bool operator==(const PacketStamp&, const PacketStamp&) = default;
};

// Requires: bytes holds kDayCountSize bytes.
DayCount read_day_count(const char* bytes);
// A record that a sound file can hold: a count of at least 1 (a day is
// stored for its first message; the field holds at most 32,767, a count in
// memory may grow past it) and a day that a message header's date can give
// (its year field, month and day as 16-bit numbers, rolled over). Anything
// else comes from a damaged file: it is kept as it is, but the report page
// and the JSON document count it apart instead of drawing it.
bool is_valid_day_count(const DayCount& record);
void append_day_count(std::string& out, const DayCount& record);
void append_packet_stamp(std::string& out, const PacketStamp& stamp);

// The FAT forms of a local time. FAT dates hold the years 1980 to 2107: a
// year before is taken as 1980 and one after as 2107, the month, the day
// and the time staying as they are.
uint16_t fat_time(const LocalTime& time);
uint16_t fat_date(const LocalTime& time);

// The stamp of a packet file named name (as typed): the extension from the
// name, length and last change from status. A name that leads to no
// regular file (a wildcard pattern, say) gets length, time and date 0, so
// the same pattern always gives the same stamp.
PacketStamp packet_stamp_of(std::string_view name, const FileStatus& status, Env& env);

}  // namespace brental
