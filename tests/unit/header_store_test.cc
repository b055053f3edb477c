#include "packet/header_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace brental {
namespace {

// A header block with every byte set: the kept ones must come back as they
// were, the rest as blanks.
std::string header_block(int i, const std::string& to, const std::string& from,
                         const std::string& subject) {
  std::string block(kHeaderSize, '\x01');
  for (size_t k = 0; k < MessageHeader::kTo; ++k) block[k] = static_cast<char>('A' + (i + k) % 26);
  auto field = [&](size_t at, const std::string& text) {
    std::string padded = text.substr(0, MessageHeader::kNameWidth);
    padded.resize(MessageHeader::kNameWidth, ' ');
    block.replace(at, MessageHeader::kNameWidth, padded);
  };
  field(MessageHeader::kTo, to);
  field(MessageHeader::kFrom, from);
  field(MessageHeader::kSubject, subject);
  return block;
}

std::string expected_back(std::string block) {
  for (size_t k = MessageHeader::kSubject + MessageHeader::kNameWidth; k < kHeaderSize; ++k) {
    if (k < 116 || k >= 122) block[k] = ' ';  // the length in blocks is kept
  }
  return block;
}

TEST(HeaderStore, GivesBackTheBytesItKeeps) {
  HeaderStore store;
  const std::vector<std::string> blocks = {
      header_block(0, "All", "Alice", "Hello"),
      header_block(1, "Alice", "Bob", "Re: Hello"),  // names seen before, in other fields
      header_block(2, "", "Trailing blanks  ", " leading"),
      header_block(3, std::string(25, 'x'), std::string("a\0b", 3), "\xFF\x80~%s"),
      header_block(4, "All", "Alice", "Hello"),
  };
  for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(store.add(blocks[i].data()), i);
  ASSERT_EQ(store.size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    MessageHeader header;
    std::memset(header.bytes, 0, kHeaderSize);
    store.fill(static_cast<uint32_t>(i), header);
    EXPECT_EQ(std::string(header.bytes, kHeaderSize), expected_back(blocks[i])) << i;
  }
}

TEST(HeaderStore, NamesThatKeepChangingStillComeBack) {
  // Past the point where the look-up table stops growing, new names are
  // kept as they come, and names seen before are still found.
  HeaderStore store;
  const int count = static_cast<int>(NamePool::kNamesBeforeCheck) + 5000;
  for (int i = 0; i < count; ++i) {
    const std::string block = header_block(i, "To " + std::to_string(i), "Sender " + std::to_string(i % 7),
                                           "Subject " + std::to_string(i));
    store.add(block.data());
  }
  for (int i : {0, 1, 65535, 65536, 70000, count - 1}) {
    MessageHeader header;
    store.fill(static_cast<uint32_t>(i), header);
    EXPECT_EQ(std::string(header.bytes, kHeaderSize),
              expected_back(header_block(i, "To " + std::to_string(i), "Sender " + std::to_string(i % 7),
                                         "Subject " + std::to_string(i))))
        << i;
  }
}

}  // namespace
}  // namespace brental
