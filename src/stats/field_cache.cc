#include "stats/field_cache.h"

#include <cstring>

namespace brental {

FieldCache::Key FieldCache::key_of(const char* field) {
  Key key;
  std::memcpy(&key.a, field, 8);
  std::memcpy(&key.b, field + 8, 8);
  std::memcpy(&key.c, field + 16, 8);
  key.d = static_cast<uint8_t>(field[24]);
  return key;
}

uint64_t FieldCache::hash_of(const Key& key) {
  uint64_t h = (key.a ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ key.b ^ (h >> 29)) * 0x94D049BB133111EBull;
  h = (h ^ key.c ^ (h >> 32)) * 0xBF58476D1CE4E5B9ull;
  return h ^ key.d ^ (h >> 31);
}

int32_t FieldCache::find(const char* field) const {
  if (slots_.empty()) return -1;
  const Key key = key_of(field);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash_of(key) & mask;; slot = (slot + 1) & mask) {
    const Slot& s = slots_[slot];
    if (s.entry < 0) return -1;
    if (s.key == key) return s.entry;
  }
}

void FieldCache::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.entry < 0) continue;
    size_t slot = hash_of(s.key) & mask;
    while (slots_[slot].entry >= 0) slot = (slot + 1) & mask;
    slots_[slot] = s;
  }
}

void FieldCache::remember(const char* field, int32_t entry) {
  if (fields_ >= kMaxFields) return;
  // Keep the load at most one half, so probes stay short.
  if ((fields_ + 1) * 2 > slots_.size()) grow();
  const Key key = key_of(field);
  const size_t mask = slots_.size() - 1;
  size_t slot = hash_of(key) & mask;
  while (slots_[slot].entry >= 0) slot = (slot + 1) & mask;
  slots_[slot] = Slot{key, entry};
  ++fields_;
}

void FieldCache::clear() {
  slots_.clear();
  fields_ = 0;
}

}  // namespace brental
