// The headers picked out of MESSAGES.DAT as it streams past: the same
// whatever the size of the pieces the archive hands over, a header or a
// text block cut anywhere.
#include "packet/header_picker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/mem_env.h"
#include "support/sandbox.h"
#include "tools/packet_records.h"

namespace brental {
namespace {

// A message of this many blocks in the conference; its text blocks say
// which message and block they are, so a text block out of place shows.
std::string message_blocks(int conference, int blocks, const std::string& from) {
  tools::MessagePlan m = testing::message("12-22-26", "10:15", from, "Bob", "Pieces");
  m.text_blocks = blocks - 1;
  std::string file = tools::build_header(m, conference);
  for (int i = 1; i < blocks; ++i) {
    std::string text = from + " text " + std::to_string(i);
    text.resize(128, ' ');
    file += text;
  }
  return file;
}

// What a picker kept, in a form to compare.
struct Picked {
  std::vector<uint32_t> blocks;
  std::map<int, std::vector<uint32_t>> slots_by_conference;
  std::vector<std::string> headers;
  std::vector<std::string> text;

  bool operator==(const Picked& other) const {
    return blocks == other.blocks && slots_by_conference == other.slots_by_conference &&
           headers == other.headers && text == other.text;
  }
};

Picked pick(const std::string& file, size_t piece, const std::vector<uint32_t>* wanted, bool walk,
            size_t text_blocks) {
  testing::MemEnv env;
  HeaderPicker picker(env, wanted, walk, text_blocks);
  for (size_t at = 0; at < file.size(); at += piece) {
    picker.feed(std::string_view(file).substr(at, piece));
  }
  picker.finish();
  EXPECT_EQ(picker.size(), file.size());
  StoredPacket packet;
  picker.store_into(packet);
  Picked picked;
  picked.blocks = packet.header_blocks;
  for (const auto& [conference, slots] : packet.slots_by_conference) {
    picked.slots_by_conference[conference].assign(slots.begin(), slots.end());
  }
  for (uint32_t slot = 0; slot < packet.headers.size(); ++slot) {
    MessageHeader header;
    packet.headers.fill(slot, header);
    picked.headers.emplace_back(header.bytes, kHeaderSize);
  }
  picked.text = packet.text_blocks;
  return picked;
}

TEST(HeaderPicker, PiecesOfAnySizePickTheSameHeaders) {
  std::string vote = message_blocks(1, 2, "Voter");
  vote[0] = 'V';
  // Blocks 2-3, 4-6, 7-8 (a vote), 9, 10 (junk), and a message of six
  // blocks cut short: 11-13 and 28 bytes of 14.
  const std::string file = std::string(128, ' ') + message_blocks(1, 2, "Alice") +
                           message_blocks(2, 3, "Bert") + vote + message_blocks(1, 1, "Cleo") +
                           std::string(128, '\xFF') +
                           message_blocks(2, 6, "Dora").substr(0, 3 * 128 + 28);
  const std::vector<uint32_t> wanted = {2, 4, 6, 11};  // 6: a text block named by a damaged index
  struct Case {
    const char* comment;
    const std::vector<uint32_t>* wanted;
    bool walk;
    size_t text_blocks;
    std::vector<uint32_t> blocks;
    size_t last_text;  // bytes of text kept after the last header
  } cases[] = {
      {"the walk", nullptr, true, 0, {2, 4, 9, 11}, 0},
      {"the walk, with the text after each header: into the partial block",
       nullptr,
       true,
       4,
       {2, 4, 9, 11},
       2 * 128 + 28},
      {"the blocks the index files name", &wanted, false, 0, {2, 4, 6, 11}, 0},
      {"the named blocks with two text blocks each", &wanted, false, 2, {2, 4, 6, 11}, 2 * 128},
  };
  for (const Case& c : cases) {
    const Picked whole = pick(file, file.size(), c.wanted, c.walk, c.text_blocks);
    EXPECT_EQ(whole.blocks, c.blocks) << c.comment;
    if (c.text_blocks > 0) {
      ASSERT_EQ(whole.text.size(), c.blocks.size()) << c.comment;
      EXPECT_EQ(whole.text[0].substr(0, 12), "Alice text 1") << c.comment;
      EXPECT_EQ(whole.text[3].size(), c.last_text) << c.comment;
    }
    for (size_t piece : {1, 127, 128, 129}) {
      EXPECT_TRUE(pick(file, piece, c.wanted, c.walk, c.text_blocks) == whole)
          << c.comment << ", pieces of " << piece << " bytes";
    }
  }
}

}  // namespace
}  // namespace brental
