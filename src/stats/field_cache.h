// Which table entry a raw header field was tallied under. Most messages
// repeat fields seen before, so a field found here costs one hash and one
// compare of its 25 bytes instead of tidying and case-folding the name
// again; the tidied name depends on those bytes alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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
  struct Slot {
    uint64_t hash = 0;
    int32_t entry = -1;  // -1: empty
    uint32_t key = 0;    // index into keys_
  };

  static uint64_t hash_of(const char* field);
  void grow();

  std::vector<std::array<char, kWidth>> keys_;
  std::vector<Slot> slots_;
};

}  // namespace brental
