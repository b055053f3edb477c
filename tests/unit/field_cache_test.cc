// The cache of raw header fields: every one of a field's 25 bytes tells two
// fields apart, entries survive the cache's growth, and it stops taking new
// fields at its limit.
#include "stats/field_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace brental {
namespace {

// A 25-byte field: text blank padded, as in a header.
std::string field(const std::string& text) {
  std::string bytes = text;
  bytes.resize(FieldCache::kWidth, ' ');
  return bytes;
}

TEST(FieldCache, FindsWhatItRemembered) {
  FieldCache cache;
  EXPECT_EQ(cache.find(field("Alice").data()), -1);
  cache.remember(field("Alice").data(), 3);
  cache.remember(field("Bob").data(), 0);
  EXPECT_EQ(cache.find(field("Alice").data()), 3);
  EXPECT_EQ(cache.find(field("Bob").data()), 0);
  EXPECT_EQ(cache.find(field("Carol").data()), -1);
  cache.clear();
  EXPECT_EQ(cache.find(field("Alice").data()), -1);
}

// Two senders whose fields differ in one byte only are two senders, at
// every position, the 25th included.
TEST(FieldCache, EveryByteOfTheFieldCounts) {
  const std::string base = "Abcdefghijklmnopqrstuvwxy";
  ASSERT_EQ(base.size(), FieldCache::kWidth);
  for (size_t at = 0; at < FieldCache::kWidth; ++at) {
    std::string other = base;
    other[at] = '#';
    FieldCache cache;
    cache.remember(base.data(), 1);
    EXPECT_EQ(cache.find(other.data()), -1) << "differing at byte " << at + 1;
    cache.remember(other.data(), 2);
    EXPECT_EQ(cache.find(base.data()), 1) << "differing at byte " << at + 1;
    EXPECT_EQ(cache.find(other.data()), 2) << "differing at byte " << at + 1;
  }
}

// Fields that differ in their 25th byte alone, all of them at once, among
// many others: some meet in one run of slots and must still be told apart.
TEST(FieldCache, FieldsThatDifferInTheLastByteOnly) {
  FieldCache cache;
  for (int i = 0; i < 6000; ++i)
    cache.remember(field("Other " + std::to_string(i)).data(), 1000 + i);
  std::string bytes = field("Abcdefghijklmnopqrstuvwx");
  for (int last = 0; last < 256; ++last) {
    bytes[24] = static_cast<char>(last);
    cache.remember(bytes.data(), last);
  }
  for (int last = 0; last < 256; ++last) {
    bytes[24] = static_cast<char>(last);
    EXPECT_EQ(cache.find(bytes.data()), last) << "last byte " << last;
  }
}

TEST(FieldCache, KeepsEntriesAsItGrowsAndStopsAtItsLimit) {
  FieldCache cache;
  const size_t beyond = FieldCache::kMaxFields + 10;
  for (size_t i = 0; i < beyond; ++i) {
    cache.remember(field("Sender " + std::to_string(i)).data(), static_cast<int32_t>(i));
  }
  // Every one, not a few: a growth that moves two fields into one slot
  // loses one of them.
  size_t lost = 0;
  for (size_t i = 0; i < FieldCache::kMaxFields; ++i) {
    lost += cache.find(field("Sender " + std::to_string(i)).data()) != static_cast<int32_t>(i);
  }
  EXPECT_EQ(lost, 0u);
  // Past the limit a field is not kept: it is tallied the slow way.
  EXPECT_EQ(cache.find(field("Sender " + std::to_string(FieldCache::kMaxFields)).data()), -1);
}

}  // namespace
}  // namespace brental
