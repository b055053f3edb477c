// Messages counted by name: one table each for senders, subjects and
// receivers.
//
// Names are compared treating only the ASCII letters as equal across case;
// a name is kept in the spelling seen first, and entries stay in the order
// of first appearance; the reports rank a copy (ranked). A header field the
// header source has numbered (name_pool.h) finds its entry under its number;
// only a number's first field is tidied and looked up by the hash of its
// case-folded name, which is where different fields fold to one name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/header_source.h"

namespace brental {

struct NameTally {
  int32_t count = 0;
  std::string name;
};

// The order of the top lists: the larger count first, then the names byte
// by byte as unsigned values, case-sensitive. Returns 1, -1, or the sign of
// the name comparison.
int compare_tallies(const NameTally& a, const NameTally& b);

class NameTable;

// The table's entries in the order of the top lists (compare_tallies), for
// the console lists and the report page alike.
std::vector<NameTally> ranked(const NameTable& table);

class NameTable {
 public:
  // capacity: the most names the program accepts; the table holds one more,
  // so the name that exceeds it is entered before the limit is checked.
  explicit NameTable(int capacity);

  // Counts one occurrence of an already prepared name; returns its entry.
  int32_t tally_name(std::string_view name) { return static_cast<int32_t>(tally_entry(name)); }

  // Counts one occurrence of the name that a raw 25-byte header field gives:
  // prepare(field) tidies it. A numbered field's entry is kept under its
  // number, so prepare runs once a number; a field without one (numbering
  // 0) is tidied every time. Returns the name's entry.
  template <typename Prepare>
  [[gnu::always_inline]] int32_t tally_field(const char* field, const FieldNumber& number,
                                             Prepare&& prepare) {
    // A number seen before, as nearly every message's is: inline, with
    // nothing else of the look-up in the counting loop.
    if (number.numbering == numbering_ && number.numbering != 0 &&
        number.value < entry_by_number_.size()) {
      const int32_t known = entry_by_number_[number.value];
      if (known >= 0) {
        ++entries_[static_cast<size_t>(known)].count;
        return known;
      }
    }
    return tally_new_field(field, number, prepare);
  }

  // Whether tally_field has this number's entry: then it reads no byte of
  // the field.
  bool knows(const FieldNumber& number) const {
    return number.numbering != 0 && number.numbering == numbering_ &&
           number.value < entry_by_number_.size() && entry_by_number_[number.value] >= 0;
  }

  int size() const { return static_cast<int>(entries_.size()); }
  int capacity() const { return capacity_; }
  bool over_capacity() const { return size() > capacity_; }
  const std::vector<NameTally>& entries() const { return entries_; }

 private:
  template <typename Prepare>
  [[gnu::noinline]] int32_t tally_new_field(const char* field, const FieldNumber& number,
                                            Prepare&& prepare) {
    if (number.numbering == 0) return static_cast<int32_t>(tally_entry(prepare(field)));
    if (number.numbering != numbering_) {
      entry_by_number_.clear();
      numbering_ = number.numbering;
    }
    if (number.value < entry_by_number_.size()) {
      const int32_t known = entry_by_number_[number.value];
      if (known >= 0) {
        ++entries_[static_cast<size_t>(known)].count;
        return known;
      }
    } else {
      entry_by_number_.resize(
          std::max<size_t>(size_t{number.value} + 1, entry_by_number_.size() * 2), -1);
    }
    return entry_by_number_[number.value] = static_cast<int32_t>(tally_entry(prepare(field)));
  }

  // Counts the name and returns the index of its entry.
  size_t tally_entry(std::string_view name);
  void rebuild_index(size_t slot_count);
  size_t find_slot(std::string_view name, uint64_t hash) const;

  int capacity_;
  std::vector<NameTally> entries_;
  // Open addressing: entry index + 1, or 0 for an empty slot.
  std::vector<uint32_t> slots_;
  // Of the fields numbered in numbering_: each number's entry, or -1.
  uint64_t numbering_ = 0;
  std::vector<int32_t> entry_by_number_;
};

// The three tables and their limits.
struct SenderTable : NameTable {
  SenderTable() : NameTable(799) {}
};
struct SubjectTable : NameTable {
  SubjectTable() : NameTable(1499) {}
};
struct ReceiverTable : NameTable {
  ReceiverTable() : NameTable(799) {}
};

}  // namespace brental
