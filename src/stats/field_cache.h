// Which table entry a raw header field was tallied under. Most messages
// repeat fields seen before, so a field found here costs one hash and one
// compare of its 25 bytes instead of tidying and case-folding the name
// again; the tidied name depends on those bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/field_key.h"

namespace brental {

class FieldCache {
 public:
  static constexpr size_t kWidth = 25;
  // A packet with ever new spellings of the same names must not make the
  // cache grow without bound: past this many fields, new ones are not kept.
  static constexpr size_t kMaxFields = 16384;

  // The entry the field was remembered under, or -1. Requires: field holds
  // kWidth bytes.
  int32_t find(const char* field) const;
  void remember(const char* field, int32_t entry);
  void clear();

 private:
  // A field's 25 bytes kept in its slot, so that a look-up touches one
  // cache line.
  using Key = FieldKey;
  struct Slot {
    Key key;
    int32_t entry = -1;  // -1: empty
  };

  void grow();

  std::vector<Slot> slots_;
  size_t fields_ = 0;
};

}  // namespace brental
