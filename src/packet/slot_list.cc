#include "packet/slot_list.h"

namespace brental {

void SlotList::push_back_slowly(uint32_t slot) {
  ++size_;
  if (plain_used_) {
    plain_.push_back(slot);
    return;
  }
  if (slot == kNone && !runs_.empty() && runs_.back().first == kNone &&
      runs_.back().count < UINT32_MAX) {
    ++runs_.back().count;
    return;
  }
  runs_.push_back(Run{slot, 1});
  run_next_ = slot == kNone ? kNone : slot + 1;
  // A run is two slots' room: past half as many runs as slots, and a few
  // to spare, the slots themselves take less.
  if (runs_.size() > 16 && runs_.size() > size_ / 2) use_plain();
}

void SlotList::use_plain() {
  plain_.reserve(size_);
  for (const Run& run : runs_) {
    for (uint32_t i = 0; i < run.count; ++i) {
      plain_.push_back(run.first == kNone ? kNone : run.first + i);
    }
  }
  runs_ = std::vector<Run>();
  run_next_ = kNone;
  plain_used_ = true;
}

void SlotList::shrink_to_fit() {
  runs_.shrink_to_fit();
  plain_.shrink_to_fit();
}

bool SlotList::Cursor::next_slowly(uint32_t& slot) {
  if (list_->plain_used_) {
    if (at_ >= list_->plain_.size()) return false;
    slot = list_->plain_[at_++];
    return true;
  }
  while (at_ < list_->runs_.size()) {
    const Run& run = list_->runs_[at_++];
    if (run.count == 0) continue;
    current_ = run.first;
    step_ = run.first == kNone ? 0 : 1;
    left_ = run.count - 1;
    slot = current_;
    current_ += step_;
    return true;
  }
  return false;
}

const SlotList& SlotList::empty_list() {
  static const SlotList empty;
  return empty;
}

}  // namespace brental
