// The walk of MESSAGES.DAT for packets without index files: where it finds
// each conference's headers, and how it steps over what is no header.
#include "packet/messages_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "packet/header_picker.h"
#include "support/mem_env.h"
#include "support/sandbox.h"
#include "tools/packet_records.h"

namespace brental {
namespace {

using Blocks = std::vector<uint32_t>;

// A header of the given length in blocks and conference; the text blocks
// that follow read like message text.
std::string message_blocks(int conference, int blocks, const char* count_field = nullptr) {
  tools::MessagePlan m = testing::message("12-22-26", "10:15", "Alice", "Bob", "Walk");
  m.text_blocks = blocks - 1;
  std::string header = tools::build_header(m, conference);
  if (count_field != nullptr) header.replace(116, 6, count_field);
  std::string text(static_cast<size_t>(blocks - 1) * 128, 'x');
  for (size_t i = 0; i < text.size(); i += 128) text.replace(i, 12, "Hello there.");
  return header + text;
}

// A vote or poll record: a header with status 'V'.
std::string vote_blocks(int conference, int blocks) {
  std::string record = message_blocks(conference, blocks);
  record[0] = 'V';
  return record;
}

std::string packet_block() {
  return std::string(128, ' ');
}

// The packet a walk of the file builds, as the loader keeps it.
StoredPacket walked_packet(const std::string& file, int64_t* stepped = nullptr) {
  testing::MemEnv env;
  HeaderPicker picker(env, nullptr, true, 0);
  picker.feed(file);
  picker.finish();
  if (stepped != nullptr) *stepped = picker.blocks_stepped_over();
  StoredPacket packet;
  picker.store_into(packet);
  return packet;
}

std::map<int, Blocks> walk(const std::string& file, int64_t* stepped = nullptr) {
  const StoredPacket packet = walked_packet(file, stepped);
  std::map<int, Blocks> found;
  for (const auto& [conference, slots] : packet.slots_by_conference) {
    for (uint32_t slot : slots) found[conference].push_back(packet.header_blocks[slot]);
  }
  return found;
}

TEST(WalkMessages, FindsEachHeaderByTheLengthOfTheOneBefore) {
  struct Case {
    const char* comment;
    std::string file;
    std::map<int, Blocks> found;
    int64_t stepped;
  } cases[] = {
      {"headers from block 2, each followed by its text",
       packet_block() + message_blocks(1, 2) + message_blocks(2, 1) + message_blocks(1, 3),
       {{1, {2, 5}}, {2, {4}}},
       0},
      {"an empty file and one of the packet's block alone", "", {}, 0},
      {"the packet's block alone", packet_block(), {}, 0},
      {"a block count of 0: stepped over, the walk goes on at the next header",
       packet_block() + message_blocks(1, 2, "0     ") + message_blocks(1, 1),
       {{1, {4}}},
       2},
      {"a block count that is no number",
       packet_block() + message_blocks(1, 1, "1x    ") + message_blocks(3, 1),
       {{3, {3}}},
       1},
      {"a block count right-aligned in its field",
       packet_block() + message_blocks(4, 2, "     2") + message_blocks(4, 1),
       {{4, {2, 4}}},
       0},
      {"a block count beyond the end: the header counts, the walk ends",
       packet_block() + message_blocks(5, 1, "999   "),
       {{5, {2}}},
       0},
      {"runs of zero and 0xFF blocks between messages",
       packet_block() + message_blocks(1, 1) + std::string(3 * 128, '\0') +
           std::string(2 * 128, '\xFF') + message_blocks(1, 1),
       {{1, {2, 8}}},
       5},
      {"a vote record (status V) of two blocks: stepped over by its count, no message",
       packet_block() + message_blocks(1, 1) + vote_blocks(1, 2) + message_blocks(1, 1),
       {{1, {2, 5}}},
       0},
      {"vote records alone, one of them last",
       packet_block() + vote_blocks(2, 1) + vote_blocks(2, 3),
       {},
       0},
      {"a length that is no multiple of 128: the partial block is no header",
       packet_block() + message_blocks(6, 1) + message_blocks(6, 1).substr(0, 100),
       {{6, {2}}},
       0},
  };
  for (const Case& c : cases) {
    int64_t stepped = -1;
    EXPECT_EQ(walk(c.file, &stepped), c.found) << c.comment;
    EXPECT_EQ(stepped, c.stepped) << c.comment;
  }
}

TEST(WalkMessages, ConferenceNumbers) {
  std::string one_byte = message_blocks(0, 1);
  one_byte[123] = 7;  // written as one byte, padded with a blank
  one_byte[124] = ' ';
  const std::string file = packet_block() + message_blocks(1001, 1) + message_blocks(65535, 1) +
                           one_byte + message_blocks(0x2107, 1);
  EXPECT_EQ(walk(file),
            (std::map<int, Blocks>{{7, {4}}, {1001, {2}}, {65535, {3}}, {0x2107, {5}}}));
}

TEST(WalkMessages, ImplausibleBlocksAreSteppedOver) {
  struct Case {
    const char* comment;
    size_t offset;
    char byte;
  } cases[] = {
      {"a status byte below the printable range", 0, '\x01'},
      {"a status byte above it", 0, '\x80'},
      {"a date without its first separator", 10, '/'},
      {"a date without its second separator", 13, '/'},
      {"a time without its colon", 18, '.'},
  };
  for (const Case& c : cases) {
    std::string bad = message_blocks(1, 1);
    bad[c.offset] = c.byte;
    EXPECT_EQ(walk(packet_block() + bad + message_blocks(2, 1)), (std::map<int, Blocks>{{2, {3}}}))
        << c.comment;
  }
}

TEST(WalkMessages, GarbageCostsOnePassAndFindsNothing) {
  // 100,000 blocks of bytes that are never a header's.
  std::string garbage(100000 * 128, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131) % 31);
  int64_t stepped = 0;
  EXPECT_TRUE(walk(garbage, &stepped).empty());
  EXPECT_EQ(stepped, 99999);
}

TEST(WalkedHeaders, AConferenceReadsItsHeadersInFileOrder) {
  std::string file = packet_block() + message_blocks(3, 2) + message_blocks(4, 1);
  std::string last = message_blocks(3, 1);
  last.replace(46, 5, "Carol");
  file += last;
  const StoredPacket packet = walked_packet(file);
  std::unique_ptr<PacketHeaders> headers = packet.open_headers();
  std::unique_ptr<HeaderSource> three = headers->open_conference(3);
  ASSERT_TRUE(three);
  MessageHeader header;
  std::vector<std::string> senders;
  while (three->next(header)) senders.push_back(std::string(header.field(MessageHeader::kFrom), 5));
  EXPECT_EQ(senders, (std::vector<std::string>{"Alice", "Carol"}));
  EXPECT_EQ(three->damaged_records(), 0);
  // A conference without messages has none to read.
  EXPECT_FALSE(headers->open_conference(5));
}

}  // namespace
}  // namespace brental
