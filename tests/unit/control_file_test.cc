// CONTROL.DAT's header block: the lines that are shown, the values the list
// file uses, the conference count, and a control file cut short.
#include "packet/control_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/mem_env.h"

namespace brental {
namespace {

PacketHeaderBlock header_block_of(const std::string& control_text) {
  testing::MemEnv env;
  env.add_file("CONTROL.DAT", control_text);
  const std::unique_ptr<SequentialFile> file = env.sequential("CONTROL.DAT");
  LineReader control(*file, "CONTROL.DAT");
  return read_header_block(control);
}

// Lines 1 to 11 and one conference, each line ended by "\r\n".
struct ControlLines {
  std::string bbs_name = "My BBS", city = "Budapest";
  std::string date_time = "12-22-26,16:04:05";
  std::string count_line = "0";

  std::string text() const {
    return bbs_name + "\r\n" + city + "\r\n+36-1\r\nSam Sysop\r\n0,MYBBS\r\n" + date_time +
           "\r\nPAT READER\r\nMENU\r\n0\r\n0\r\n" + count_line + "\r\n0\r\nMain\r\n";
  }
};

std::string control_with_count(const std::string& count_line) {
  ControlLines lines;
  lines.count_line = count_line;
  return lines.text();
}

TEST(ReadHeaderBlock, ShownLinesAndListValues) {
  const PacketHeaderBlock block = header_block_of(control_with_count("0"));
  EXPECT_EQ(block.bbs_name, "My BBS");
  EXPECT_EQ(block.city, "Budapest");
  EXPECT_EQ(block.phone, "+36-1");
  EXPECT_EQ(block.sysop, "Sam Sysop");
  EXPECT_EQ(block.date_time, "12-22-26,16:04:05");
  EXPECT_EQ(block.user, "PAT READER");
  EXPECT_EQ(block.packet_bbs_name, "My BBS");
  EXPECT_EQ(block.packet_date, "12-22-26");
  EXPECT_EQ(block.packet_time, "16:04:05");
  EXPECT_EQ(block.entry_count, 1);
}

TEST(ReadHeaderBlock, ConferenceCountLine) {
  const struct {
    const char* line;
    int entry_count;
  } cases[] = {
      {"0", 1},
      {"  7", 8},
      {"+3", 4},
      {"-1", 0},
      {"x", 1},       // no digits: 0, one conference
      {"12abc", 13},  // digits as far as they go
      // 16-bit: 65535 is -1, so no conference; 32767 + 1 wraps to -32768.
      {"65535", 0},
      {"32767", -32768},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(header_block_of(control_with_count(c.line)).entry_count, c.entry_count) << c.line;
  }
}

TEST(ReadHeaderBlock, ValuesCutForTheListFile) {
  ControlLines lines;
  lines.bbs_name = std::string(100, 'N');
  lines.date_time = std::string(50, 'D') + ", " + std::string(45, 'T');
  const PacketHeaderBlock block = header_block_of(lines.text());
  EXPECT_EQ(block.bbs_name, lines.bbs_name);
  EXPECT_EQ(block.packet_bbs_name, std::string(80, 'N'));
  EXPECT_EQ(block.packet_date, std::string(39, 'D'));
  EXPECT_EQ(block.packet_time, std::string(39, 'T'));
  // Blanks and commas both separate, a run of them counts as one.
  lines.date_time = " 12-22-26 ,, 16:04";
  EXPECT_EQ(header_block_of(lines.text()).packet_time, "16:04");
}

TEST(ReadHeaderBlock, ShortFileGivesEmptyLines) {
  const PacketHeaderBlock block = header_block_of("Only BBS\r\n");
  EXPECT_EQ(block.bbs_name, "Only BBS");
  EXPECT_EQ(block.city, "");
  EXPECT_EQ(block.packet_date, "");
  EXPECT_EQ(block.packet_time, "");
  EXPECT_EQ(block.entry_count, 1);
}

TEST(ReadHeaderBlock, LongLineKeepsTheLinesAfterItInPlace) {
  ControlLines lines;
  lines.city = std::string(1000, 'C');
  lines.count_line = "4";
  const PacketHeaderBlock block = header_block_of(lines.text());
  EXPECT_EQ(block.city, std::string(kControlLineChars, 'C'));
  EXPECT_EQ(block.phone, "+36-1");
  EXPECT_EQ(block.entry_count, 5);
}

}  // namespace
}  // namespace brental
