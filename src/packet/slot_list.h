// The header slots of one index file or one walked conference, in reading
// order, kept as runs of consecutive slots. A mail door writes each
// conference's messages one after the other, so most lists are one run: a
// few bytes where a slot each took 4 bytes a message. A list whose runs
// would take more room than its slots keeps the slots themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace brental {

class SlotList {
 public:
  // Appends a slot; UINT32_MAX (an index record that names no header) too.
  void push_back(uint32_t slot);
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Gives back unused room, once the list is complete.
  void shrink_to_fit();

  // Reads the list from its start.
  class Cursor {
   public:
    explicit Cursor(const SlotList& list) : list_(&list) {}
    // The next slot; false at the end.
    bool next(uint32_t& slot) {
      if (list_->plain_used_) {
        if (at_ >= list_->plain_.size()) return false;
        slot = list_->plain_[at_++];
        return true;
      }
      while (at_ < list_->runs_.size()) {
        const Run& run = list_->runs_[at_];
        if (offset_ < run.count) {
          slot = run.first == kNone ? kNone : run.first + offset_;
          ++offset_;
          return true;
        }
        ++at_;
        offset_ = 0;
      }
      return false;
    }

   private:
    const SlotList* list_;
    size_t at_ = 0;        // the run, or the slot where the list is plain
    uint32_t offset_ = 0;  // in the run
  };

  // For range-for and comparisons.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const uint32_t*;
    using reference = uint32_t;
    const_iterator() = default;
    explicit const_iterator(const SlotList& list) : cursor_(list) { advance(); }
    uint32_t operator*() const { return slot_; }
    const_iterator& operator++() {
      advance();
      return *this;
    }
    bool operator==(const const_iterator& other) const { return ended_ == other.ended_; }
    bool operator!=(const const_iterator& other) const { return !(*this == other); }

   private:
    void advance() { ended_ = !cursor_.next(slot_); }
    Cursor cursor_{empty_list()};
    uint32_t slot_ = 0;
    bool ended_ = true;
  };
  const_iterator begin() const { return const_iterator(*this); }
  const_iterator end() const { return const_iterator(); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Run {
    uint32_t first;  // kNone: a run of records that name no header
    uint32_t count;
  };
  static const SlotList& empty_list();
  void use_plain();

  std::vector<Run> runs_;
  std::vector<uint32_t> plain_;
  bool plain_used_ = false;  // every slot is in plain_
  size_t size_ = 0;
};

}  // namespace brental
