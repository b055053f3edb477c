#include "stats/name_table.h"

#include <algorithm>
#include <cstring>

#include "util/text_helpers.h"

namespace brental {
namespace {

uint64_t folded_hash(std::string_view name) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : name) {
    hash ^= static_cast<unsigned char>(fold_ascii_upper(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

int compare_tallies(const NameTally& a, const NameTally& b) {
  if (a.count < b.count) return 1;
  if (a.count > b.count) return -1;
  // std::string compares as unsigned bytes (char_traits<char>::compare).
  const int order = a.name.compare(b.name);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

NameTable::NameTable(int capacity) : capacity_(capacity) {
  // Room for every name up to the limit at a load of at most one half, so
  // the index never has to be rebuilt while a packet is read.
  size_t slots = 64;
  while (slots < 2 * (static_cast<size_t>(capacity) + 2)) slots *= 2;
  slots_.assign(slots, 0);
}

size_t NameTable::find_slot(std::string_view name, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = slots_[slot];
    if (entry == 0 || equal_ignoring_ascii_case(entries_[entry - 1].name, name)) return slot;
  }
}

void NameTable::rebuild_index(size_t slot_count) {
  slots_.assign(slot_count, 0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::string& name = entries_[i].name;
    slots_[find_slot(name, folded_hash(name))] = static_cast<uint32_t>(i + 1);
  }
}

size_t NameTable::tally_entry(std::string_view name) {
  // Keep the load at most one half, so probes stay short.
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    rebuild_index(std::max<size_t>(64, slots_.size() * 2));
  }
  const size_t slot = find_slot(name, folded_hash(name));
  if (slots_[slot] != 0) {
    ++entries_[slots_[slot] - 1].count;
    return slots_[slot] - 1;
  }
  entries_.push_back(NameTally{1, std::string(name)});
  slots_[slot] = static_cast<uint32_t>(entries_.size());
  return entries_.size() - 1;
}

std::vector<NameTally> ranked(const NameTable& table) {
  std::vector<NameTally> entries = table.entries();
  std::stable_sort(entries.begin(), entries.end(), [](const NameTally& a, const NameTally& b) {
    return compare_tallies(a, b) < 0;
  });
  return entries;
}

}  // namespace brental
