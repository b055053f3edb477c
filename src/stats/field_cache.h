// Which table entry a raw header field was tallied under. Most messages
// repeat fields seen before, so a field found here costs one hash and one
// compare of its 25 bytes instead of tidying and case-folding the name
// again; the tidied name depends on those bytes alone.
#pragma once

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
  // A field's 25 bytes as three words and a byte, kept in its slot, so that
  // a look-up touches one cache line.
  struct Key {
    uint64_t a = 0, b = 0, c = 0;
    uint8_t d = 0;
    bool operator==(const Key& other) const {
      return a == other.a && b == other.b && c == other.c && d == other.d;
    }
  };
  struct Slot {
    Key key;
    int32_t entry = -1;  // -1: empty
  };

  static Key key_of(const char* field);
  static uint64_t hash_of(const Key& key);
  void grow();

  std::vector<Slot> slots_;
  size_t fields_ = 0;
};

}  // namespace brental
