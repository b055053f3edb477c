#include "stats/field_cache.h"

#include <cstring>

namespace brental {

uint64_t FieldCache::hash_of(const char* field) {
  uint64_t a, b, c;
  std::memcpy(&a, field, 8);
  std::memcpy(&b, field + 8, 8);
  std::memcpy(&c, field + 16, 8);
  const uint64_t d = static_cast<unsigned char>(field[24]);
  uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ b ^ (h >> 29)) * 0x94D049BB133111EBull;
  h = (h ^ c ^ (h >> 32)) * 0xBF58476D1CE4E5B9ull;
  return h ^ d ^ (h >> 31);
}

int32_t FieldCache::find(const char* field) const {
  if (slots_.empty()) return -1;
  const uint64_t hash = hash_of(field);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& s = slots_[slot];
    if (s.entry < 0) return -1;
    if (s.hash == hash && std::memcmp(keys_[s.key].data(), field, kWidth) == 0) return s.entry;
  }
}

void FieldCache::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.entry < 0) continue;
    size_t slot = s.hash & mask;
    while (slots_[slot].entry >= 0) slot = (slot + 1) & mask;
    slots_[slot] = s;
  }
}

void FieldCache::remember(const char* field, int32_t entry) {
  if (keys_.size() >= kMaxFields) return;
  // Keep the load at most one half, so probes stay short.
  if ((keys_.size() + 1) * 2 > slots_.size()) grow();
  const uint64_t hash = hash_of(field);
  const size_t mask = slots_.size() - 1;
  size_t slot = hash & mask;
  while (slots_[slot].entry >= 0) slot = (slot + 1) & mask;
  std::array<char, kWidth> key;
  std::memcpy(key.data(), field, kWidth);
  keys_.push_back(key);
  slots_[slot] = Slot{hash, entry, static_cast<uint32_t>(keys_.size() - 1)};
}

void FieldCache::clear() {
  keys_.clear();
  slots_.clear();
}

}  // namespace brental
