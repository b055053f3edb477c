#include "packet/slot_list.h"

namespace brental {

void SlotList::push_back(uint32_t slot) {
  ++size_;
  if (plain_used_) {
    plain_.push_back(slot);
    return;
  }
  if (!runs_.empty()) {
    Run& last = runs_.back();
    const bool follows =
        last.first == kNone ? slot == kNone : slot != kNone && slot - last.first == last.count;
    if (follows && last.count < UINT32_MAX) {
      ++last.count;
      return;
    }
  }
  runs_.push_back(Run{slot, 1});
  // A run is two slots' room: past half as many runs as slots, and a few
  // to spare, the slots themselves take less.
  if (runs_.size() > 16 && runs_.size() > size_ / 2) use_plain();
}

void SlotList::use_plain() {
  plain_.reserve(size_);
  for (const Run& run : runs_) {
    for (uint32_t i = 0; i < run.count; ++i)
      plain_.push_back(run.first == kNone ? kNone : run.first + i);
  }
  runs_ = std::vector<Run>();
  plain_used_ = true;
}

void SlotList::shrink_to_fit() {
  runs_.shrink_to_fit();
  plain_.shrink_to_fit();
}

const SlotList& SlotList::empty_list() {
  static const SlotList empty;
  return empty;
}

}  // namespace brental
