#include "dates/date_records.h"

#include <algorithm>

#include "util/calendar_date.h"
#include "util/calendar_rules.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

uint32_t read_u32(const char* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

void append_u16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void append_u32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

DayCount read_day_count(const char* bytes) {
  const auto count =
      static_cast<int16_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8);
  return DayCount{count, static_cast<int32_t>(read_u32(bytes + 2))};
}

bool is_valid_day_count(const DayCount& record) {
  // The header fields at their extremes; full_year() makes the lowest year
  // of the lowest field.
  static const int32_t first = day_number_from(full_year(INT16_MIN), INT16_MIN, INT16_MIN);
  static const int32_t last = day_number_from(full_year(INT16_MAX), INT16_MAX, INT16_MAX);
  return record.count >= 1 && record.day_number >= first && record.day_number <= last;
}

void append_day_count(std::string& out, const DayCount& record) {
  const int32_t count = std::clamp<int32_t>(record.count, INT16_MIN, INT16_MAX);
  append_u16(out, static_cast<uint16_t>(static_cast<int16_t>(count)));
  append_u32(out, static_cast<uint32_t>(record.day_number));
}

void append_packet_stamp(std::string& out, const PacketStamp& stamp) {
  out.append(stamp.extension.data(), stamp.extension.size());
  append_u32(out, stamp.length);
  append_u16(out, stamp.time);
  append_u16(out, stamp.date);
}

uint16_t fat_time(const LocalTime& time) {
  return static_cast<uint16_t>((time.hour & 0x1F) << 11 | (time.minute & 0x3F) << 5 |
                               ((time.second / 2) & 0x1F));
}

uint16_t fat_date(const LocalTime& time) {
  const int years = std::clamp(time.year, 1980, 2107) - 1980;
  return static_cast<uint16_t>(years << 9 | (time.month & 0x0F) << 5 | (time.day & 0x1F));
}

PacketStamp packet_stamp_of(std::string_view name, const FileStatus& status, Env& env) {
  PacketStamp stamp;
  const std::string extension = split_path(name).extension;
  // Without its dot, at most three characters; the rest stays zero.
  for (size_t i = 1; i < extension.size() && i <= 3; ++i) stamp.extension[i - 1] = extension[i];
  if (status.type != FileType::regular) return stamp;
  stamp.length = static_cast<uint32_t>(status.size);
  const LocalTime changed = env.local_time(status.modified_seconds);
  stamp.time = fat_time(changed);
  stamp.date = fat_date(changed);
  return stamp;
}

}  // namespace brental
