/*
 * A hash table with linear probing from a field's bytes to an entry number. Fields are never
 * removed singly, so an empty slot ends a search, and the slot count stays a power of two for the
 * mask.
 */
#include "stats/field_cache.h"

#include <cstring>

namespace brental {

int32_t FieldCache::find(const char* field) const {
  if (slots_.empty()) return -1;
  const Key key = Key::of(field);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = key.hash() & mask;; slot = (slot + 1) & mask) {
    const Slot& s = slots_[slot];
    if (s.entry < 0) return -1;
    if (s.key == key) return s.entry;
  }
}

void FieldCache::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  // Each key is placed anew because its slot depends on the mask.
  for (const Slot& s : old) {
    if (s.entry < 0) continue;
    size_t slot = s.key.hash() & mask;
    while (slots_[slot].entry >= 0) slot = (slot + 1) & mask;
    slots_[slot] = s;
  }
}

// Does not look for the key first, so call it only after find has returned -1.
void FieldCache::remember(const char* field, int32_t entry) {
  if (fields_ >= kMaxFields) return;
  // Keep the load at most one half, so probes stay short.
  if ((fields_ + 1) * 2 > slots_.size()) grow();
  const Key key = Key::of(field);
  const size_t mask = slots_.size() - 1;
  size_t slot = key.hash() & mask;
  while (slots_[slot].entry >= 0) slot = (slot + 1) & mask;
  slots_[slot] = Slot{key, entry};
  ++fields_;
}

void FieldCache::clear() {
  slots_.clear();
  fields_ = 0;
}

}  // namespace brental
