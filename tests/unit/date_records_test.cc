// The date store's two records byte by byte, the FAT forms of a local time,
// and the stamp of a packet file.
#include "dates/date_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "support/mem_env.h"
#include "support/store_records.h"

namespace brental {
namespace {

using testing::bytes;

TEST(DayCountRecord, GoldenBytes) {
  const struct {
    DayCount record;
    std::string expected;
  } cases[] = {
      // 15 June 1994 is day 2449519 = 0x0025606F.
      {{1, 2449519}, bytes({0x01, 0x00, 0x6F, 0x60, 0x25, 0x00})},
      {{0x1234, 0x01020304}, bytes({0x34, 0x12, 0x04, 0x03, 0x02, 0x01})},
      // The 16-bit field holds at most 32,767.
      {{32767, 1}, bytes({0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00})},
      {{32768, 1}, bytes({0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00})},
      {{INT32_MAX, 1}, bytes({0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00})},
      // Negative values only come from damaged files; they stay in range.
      {{-1, -1}, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {{-40000, INT32_MIN}, bytes({0x00, 0x80, 0x00, 0x00, 0x00, 0x80})},
  };
  for (const auto& c : cases) {
    std::string out;
    append_day_count(out, c.record);
    EXPECT_EQ(out, c.expected) << c.record.count << " " << c.record.day_number;
  }
}

TEST(DayCountRecord, ReadsSignedFields) {
  EXPECT_EQ(read_day_count(bytes({0x01, 0x00, 0x6F, 0x60, 0x25, 0x00}).data()),
            (DayCount{1, 2449519}));
  EXPECT_EQ(read_day_count(bytes({0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00}).data()),
            (DayCount{32767, 1}));
  EXPECT_EQ(read_day_count(bytes({0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}).data()),
            (DayCount{-32768, -1}));
}

// A count of at least 1 on a day that a header's date can give: the year
// field, month and day at their 16-bit extremes reach -10,588,994 and
// 14,724,599.
TEST(DayCountRecord, ValidRecords) {
  const struct {
    DayCount record;
    bool valid;
  } cases[] = {
      {{1, 2449519}, true},      // one message on 15 June 1994
      {{32767, 2449519}, true},  // the most the field holds
      {{40000, 2449519}, true},  // a count in memory grows past the field
      {{0, 2449519}, false},     // a day is stored for its first message
      {{-1, 2449519}, false},    // no count at all
      {{1, 0}, true},            // 14 January 4713 BC, from a header's far month
      {{1, -10588994}, true},    // the first day a header gives
      {{1, -10588995}, false},   // the day before it
      {{1, 14724599}, true},     // the last day a header gives
      {{1, 14724600}, false},    // the day after it
      {{1, INT32_MIN}, false},   // the extremes of the field
      {{1, INT32_MAX}, false},   // and the other one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_day_count(c.record), c.valid)
        << c.record.count << " " << c.record.day_number;
  }
}

TEST(PacketStampRecord, GoldenBytes) {
  PacketStamp stamp;
  stamp.extension = {'Q', 'W', 'K', 0};
  stamp.length = 0x00012345;
  stamp.time = 0x8083;
  stamp.date = 0x5D96;
  std::string out;
  append_packet_stamp(out, stamp);
  EXPECT_EQ(out, bytes({0x51, 0x57, 0x4B, 0x00, 0x45, 0x23, 0x01, 0x00, 0x83, 0x80, 0x96, 0x5D}));
}

TEST(FatTime, PacksLocalTimes) {
  const struct {
    LocalTime time;
    uint16_t fat_time, fat_date;
  } cases[] = {
      // 16:04:06 is 16 << 11 | 4 << 5 | 3; 22 December 2026 is 46 << 9 | 12 << 5 | 22.
      {{2026, 12, 22, 16, 4, 6}, 0x8083, 0x5D96},
      // Odd seconds are halved down.
      {{2026, 12, 22, 16, 4, 7}, 0x8083, 0x5D96},
      {{1980, 1, 1, 0, 0, 0}, 0x0000, 0x0021},
      {{2107, 12, 31, 23, 59, 59}, 0xBF7D, 0xFF9F},
      // Before 1980 the year counts as 1980, after 2107 as 2107; the rest
      // stays.
      {{1970, 1, 1, 0, 0, 0}, 0x0000, 0x0021},
      {{1979, 12, 31, 23, 59, 58}, 0xBF7D, 0x019F},
      {{2200, 6, 15, 12, 0, 0}, 0x6000, 0xFECF},
      // A time the system could not convert: all fields 0.
      {{0, 0, 0, 0, 0, 0}, 0x0000, 0x0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.time.year) + "-" + std::to_string(c.time.month) + "-" +
                 std::to_string(c.time.day) + " " + std::to_string(c.time.hour) + ":" +
                 std::to_string(c.time.minute) + ":" + std::to_string(c.time.second));
    EXPECT_EQ(fat_time(c.time), c.fat_time);
    EXPECT_EQ(fat_date(c.time), c.fat_date);
  }
}

TEST(PacketStampOf, ExtensionLengthAndChange) {
  // Local time from a fixed clock, so the stamp does not depend on the zone.
  testing::MemEnv env;
  env.today = LocalTime{2026, 12, 22, 16, 4, 6};
  FileStatus regular;
  regular.type = FileType::regular;
  regular.size = 0x1'0000'0005;  // beyond 32 bits: the low 32 are kept
  const struct {
    const char* name;
    FileStatus status;
    PacketStamp expected;
  } cases[] = {
      {"mail/MYBBS.QWK", regular, {{'Q', 'W', 'K', 0}, 5, 0x8083, 0x5D96}},
      {"mail/MYBBS.qwkz", regular, {{'q', 'w', 'k', 0}, 5, 0x8083, 0x5D96}},  // cut to 3
      {"mail.d/MYBBS", regular, {{0, 0, 0, 0}, 5, 0x8083, 0x5D96}},           // no extension
      {"MYBBS.Q", regular, {{'Q', 0, 0, 0}, 5, 0x8083, 0x5D96}},
      // A name that leads to no file (a wildcard pattern): the extension as
      // written, everything else 0.
      {"mail/*.QW?", FileStatus{}, {{'Q', 'W', '?', 0}, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(packet_stamp_of(c.name, c.status, env), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace brental
