// The 25-byte name fields of the kept headers (to, from, subject), each
// name stored once while that pays: most packets repeat a few thousand
// names over all their messages. A packet whose names keep changing stops
// the look-up table from growing, and its names are then kept without their
// padding blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "packet/chunked_bytes.h"
#include "packet/header_source.h"
#include "packet/message_header.h"

namespace brental {

// The 25-byte name fields, each stored once while that pays.
class NamePool {
 public:
  NamePool();
  // The reference of the 25-byte field's name.
  uint32_t add(const char* field);
  // Writes the name back as its 25-byte field.
  void fill(uint32_t reference, char* field) const {
    if ((reference & kUnlisted) == 0) {
      std::memcpy(field, bytes_.at(offset_of(reference)), MessageHeader::kNameWidth);
      return;
    }
    const char* name = unlisted_.at(reference & ~kUnlisted);
    const auto length = static_cast<unsigned char>(name[0]);
    std::memset(field, ' ', MessageHeader::kNameWidth);
    std::memcpy(field, name + 1, length);
  }

  // The number of the name a reference names: the names in the table are
  // numbered in the order they were first added; those kept after it have
  // none.
  FieldNumber number_of(uint32_t reference) const {
    if ((reference & kUnlisted) != 0) return {};
    return FieldNumber{numbering_, reference};
  }

  // Past this many names the look-up table grows no more when more than
  // half of the names added were new: such a packet gains nothing from it.
  static constexpr size_t kNamesBeforeCheck = size_t{1} << 16;

 private:
  // References with this bit name a name kept after the table stopped
  // growing: never looked up, so kept without its padding blanks (its
  // length, then its bytes).
  static constexpr uint32_t kUnlisted = uint32_t{1} << 31;

  // The names in the table lie in bytes_ one after the other: a name's
  // reference is its position in that row.
  static uint64_t offset_of(uint32_t reference) {
    return ChunkedBytes::offset_of_item(reference, MessageHeader::kNameWidth);
  }

  uint32_t append(const char* field);
  uint32_t append_unlisted(const char* field);
  void grow_table();

  struct Slot {
    uint32_t reference_plus_1 = 0;  // 0: empty
    uint32_t tag = 0;               // high bits of the name's hash
  };

  ChunkedBytes bytes_;       // the names in the table, 25 bytes each
  ChunkedBytes unlisted_;    // the names after it, without their blanks
  std::vector<Slot> table_;  // open addressing
  size_t names_in_table_ = 0;
  uint64_t names_added_ = 0;
  bool table_grows_ = true;
  uint64_t numbering_;
};

}  // namespace brental
