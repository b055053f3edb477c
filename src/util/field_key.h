// A 25-byte name field of a message header as three words and a byte:
// compared in four loads and hashed in a few multiplies, without a call.
// The name pool (packet/name_pool.h), which numbers the fields, keys them so.
#pragma once

#include <cstdint>
#include <cstring>

namespace brental {

struct FieldKey {
  uint64_t a = 0, b = 0, c = 0;
  uint8_t d = 0;

  // Requires: field holds 25 bytes.
  static FieldKey of(const char* field) {
    FieldKey key;
    std::memcpy(&key.a, field, 8);
    std::memcpy(&key.b, field + 8, 8);
    std::memcpy(&key.c, field + 16, 8);
    key.d = static_cast<uint8_t>(field[24]);
    return key;
  }

  uint64_t hash() const {
    uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ b ^ (h >> 29)) * 0x94D049BB133111EBull;
    h = (h ^ c ^ (h >> 32)) * 0xBF58476D1CE4E5B9ull;
    return h ^ d ^ (h >> 31);
  }

  bool operator==(const FieldKey& other) const {
    return a == other.a && b == other.b && c == other.c && d == other.d;
  }
};

}  // namespace brental
