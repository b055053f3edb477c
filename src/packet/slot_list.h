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
  // Inline where it extends the last run, as nearly every slot does.
  void push_back(uint32_t slot) {
    if (slot == run_next_ && slot != kNone) {
      ++runs_.back().count;
      ++run_next_;
      ++size_;
      return;
    }
    push_back_slowly(slot);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Gives back unused room, once the list is complete.
  void shrink_to_fit();

  // Reads the list from its start.
  class Cursor {
   public:
    explicit Cursor(const SlotList& list) : list_(&list) {}
    // The next slot; false at the end. Inline within a run.
    bool next(uint32_t& slot) {
      if (left_ != 0) {
        --left_;
        slot = current_;
        current_ += step_;
        return true;
      }
      return next_slowly(slot);
    }

   private:
    bool next_slowly(uint32_t& slot);
    const SlotList* list_;
    size_t at_ = 0;  // the next run, or the next slot where the list is plain
    // What is left of the run under way.
    uint32_t current_ = 0, step_ = 0, left_ = 0;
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
  void push_back_slowly(uint32_t slot);
  void use_plain();

  std::vector<Run> runs_;
  // The slot that would extend the last run (kNone: none would).
  uint32_t run_next_ = kNone;
  std::vector<uint32_t> plain_;
  bool plain_used_ = false;  // every slot is in plain_
  size_t size_ = 0;
};

}  // namespace brental
