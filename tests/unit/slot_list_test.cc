#include "packet/slot_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brental {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

std::vector<uint32_t> counting(uint32_t first, uint32_t count) {
  std::vector<uint32_t> slots;
  for (uint32_t i = 0; i < count; ++i) slots.push_back(first + i);
  return slots;
}

std::vector<uint32_t> joined(std::vector<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Every list gives back exactly the slots pushed, in their order, whether
// it keeps runs or, past too many of them, the slots themselves.
TEST(SlotList, GivesBackWhatWasPushed) {
  std::vector<uint32_t> interleaved;
  for (uint32_t i = 0; i < 500; ++i) interleaved.push_back(i * 2);
  std::vector<uint32_t> runs_then_scattered = joined({counting(0, 1000), interleaved});
  struct Case {
    const char* comment;
    std::vector<uint32_t> slots;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one slot", {7}},
      {"slot 0 then 1", {0, 1}},
      {"one run", counting(100, 5000)},
      {"a run that starts over", joined({counting(5, 3), counting(5, 3)})},
      {"runs with gaps", joined({counting(0, 10), counting(20, 10), counting(11, 9)})},
      {"going down", {9, 8, 7, 6, 5}},
      {"records naming no header, alone and in runs",
       joined({{kNone}, counting(0, 4), {kNone, kNone, kNone}, counting(4, 2), {kNone}})},
      {"a slot after the largest before it", {kNone - 1, kNone, 0}},
      {"every other slot: kept as slots", interleaved},
      {"runs first, then scattered", runs_then_scattered},
  };
  for (const Case& c : cases) {
    SlotList list;
    for (uint32_t slot : c.slots) list.push_back(slot);
    list.shrink_to_fit();
    EXPECT_EQ(list.size(), c.slots.size()) << c.comment;
    EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()), c.slots) << c.comment;
    SlotList::Cursor cursor(list);
    std::vector<uint32_t> read;
    uint32_t slot;
    while (cursor.next(slot)) read.push_back(slot);
    EXPECT_EQ(read, c.slots) << c.comment;
    EXPECT_FALSE(cursor.next(slot)) << c.comment << ": the end stays the end";
  }
}

}  // namespace
}  // namespace brental
