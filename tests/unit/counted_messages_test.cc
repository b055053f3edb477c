// The messages counted: the ranges of numbers, the file's bytes and what a
// damaged file does, and the BBS ID and message number read from a packet.
#include "dates/counted_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/store_records.h"

namespace brental {
namespace {

using testing::le32;

std::vector<MessageRange> ranges_after(const std::vector<uint32_t>& numbers) {
  MessageRanges ranges;
  for (uint32_t n : numbers) ranges.add(n);
  return ranges.ranges();
}

TEST(MessageRanges, NumbersJoinTheirNeighbours) {
  const struct {
    const char* what;
    std::vector<uint32_t> added;
    std::vector<MessageRange> ranges;
  } cases[] = {
      {"consecutive", {1, 2, 3, 4}, {{1, 4}}},
      {"a gap", {1, 2, 5, 6}, {{1, 2}, {5, 6}}},
      {"the gap filled", {1, 2, 4, 5, 3}, {{1, 5}}},
      {"below the first", {10, 11, 9, 3}, {{3, 3}, {9, 11}}},
      {"between two, touching neither", {1, 9, 5}, {{1, 1}, {5, 5}, {9, 9}}},
      {"joining the one above", {1, 9, 8}, {{1, 1}, {8, 9}}},
      {"twice", {4, 4, 4}, {{4, 4}}},
      {"the top of the range", {4294967294u, 4294967295u}, {{4294967294u, 4294967295u}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ranges_after(c.added), c.ranges);
  }
}

TEST(MessageRanges, AddSaysWhetherTheNumberIsNew) {
  MessageRanges ranges;
  EXPECT_TRUE(ranges.add(5));
  EXPECT_TRUE(ranges.add(7));
  EXPECT_FALSE(ranges.add(5));
  EXPECT_TRUE(ranges.contains(7));
  EXPECT_FALSE(ranges.contains(6));
  EXPECT_FALSE(ranges.contains(4));
  EXPECT_FALSE(ranges.contains(8));
}

// A year of daily packets of 10,000 messages each, with numbers skipped
// between the packets (those of other readers' messages): one range each,
// far under 64 KB. Without the gaps they are one range.
TEST(CountedMessages, AYearOfDailyPacketsStaysSmall) {
  CountedMessages gapped, consecutive;
  uint32_t next = 1;
  for (int packet = 0; packet < 365; ++packet) {
    for (int i = 0; i < 10000; ++i) {
      gapped.conference("MYBBS", 0).add(next + static_cast<uint32_t>(i));
      consecutive.conference("MYBBS", 0).add(static_cast<uint32_t>(packet * 10000 + i + 1));
    }
    next += 10000 + 17;
  }
  EXPECT_EQ(gapped.conference("MYBBS", 0).ranges().size(), 365u);
  EXPECT_LT(encode_counted_messages(gapped).size(), 64u * 1024);
  EXPECT_EQ(consecutive.conference("MYBBS", 0).ranges(), (std::vector<MessageRange>{{1, 3650000}}));
}

// A group's BBS ID: its length, then its bytes.
std::string id_of(const std::string& bbs_id) {
  return static_cast<char>(bbs_id.size()) + bbs_id;
}

// A file of the body's groups, its header written from the layout: magic,
// version 1, zero, and the CRC-32 of the body as zip computes it.
std::string with_body(const std::string& body) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : body) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return std::string("Brental\x1A\x01\x00\x00\x00", 12) + le32(crc ^ 0xFFFFFFFFu) + body;
}

// Golden bytes of a file of two groups of one BBS, conference -1 first.
std::string golden_file() {
  return with_body(id_of("AB") + le32(0xFFFFFFFF) + le32(1) + le32(5) + le32(5) + id_of("AB") +
                   le32(3) + le32(2) + le32(1) + le32(4) + le32(9) + le32(9));
}

TEST(CountedMessages, FileBytesAndBack) {
  CountedMessages messages;
  for (uint32_t n : {1, 2, 3, 4, 9}) messages.conference("AB", 3).add(n);
  messages.conference("AB", -1).add(5);
  messages.conference("EMPTY", 0);  // no number: not written
  const std::string bytes = encode_counted_messages(messages);
  EXPECT_EQ(bytes, golden_file());

  CountedMessages read;
  std::string problem;
  ASSERT_TRUE(decode_counted_messages(bytes, read, problem)) << problem;
  EXPECT_EQ(read.groups().size(), 2u);
  EXPECT_EQ(read.conference("AB", 3).ranges(), (std::vector<MessageRange>{{1, 4}, {9, 9}}));
  EXPECT_EQ(read.conference("AB", -1).ranges(), (std::vector<MessageRange>{{5, 5}}));
  EXPECT_TRUE(decode_counted_messages("", read, problem));
  EXPECT_TRUE(read.groups().empty());
}

TEST(CountedMessages, ADamagedFileIsNotTrustedAtAll) {
  const std::string group = id_of("A") + le32(0) + le32(1) + le32(1) + le32(2);
  const struct {
    const char* what;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"shorter than its header", "Brental", "it is no file of counted messages of Brental"},
      {"another magic", std::string(16, 'x'), "it is no file of counted messages of Brental"},
      {"version 2", golden_file().replace(8, 1, "\x02"),
       "it is of version 2, which this Brental does not read"},
      {"a checksum that does not match", golden_file().replace(20, 1, "\x07"),
       "its checksum does not match"},
      {"a group cut short", with_body(group.substr(0, group.size() - 1)),
       "the group at byte 16 is damaged"},
      {"no range", with_body(id_of("A") + le32(0) + le32(0)), "the group at byte 16 is damaged"},
      {"a range upside down", with_body(id_of("A") + le32(0) + le32(1) + le32(5) + le32(4)),
       "the group at byte 16 is damaged"},
      {"ranges that touch",
       with_body(id_of("A") + le32(0) + le32(2) + le32(1) + le32(2) + le32(3) + le32(3)),
       "the group at byte 16 is damaged"},
      {"a group twice", with_body(group + group), "the group at byte 34 is damaged"},
      {"a count far past the end",
       with_body(id_of("A") + le32(0) + le32(0xFFFFFFFF) + le32(1) + le32(1)),
       "the group at byte 16 is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountedMessages read;
    read.conference("OLD", 1).add(1);
    std::string problem;
    EXPECT_FALSE(decode_counted_messages(c.bytes, read, problem));
    EXPECT_EQ(problem, c.problem);
    EXPECT_TRUE(read.groups().empty());
  }
}

TEST(CountedMessages, BbsIdOfTheRegistrationLine) {
  const struct {
    const char* line;
    const char* id;
  } cases[] = {
      {"0,SAMPLE", "SAMPLE"},
      {"12345, mybbs ", "MYBBS"},
      {"HISPAMSX", "HISPAMSX"},  // no registration number
      {"", ""},
      {"0,A,B", "A,B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(bbs_id_of(c.line), c.id);
  }
  EXPECT_EQ(bbs_id_of("0," + std::string(300, 'x')).size(), 255u);
}

}  // namespace
}  // namespace brental
