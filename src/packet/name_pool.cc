#include "packet/name_pool.h"

#include <stdexcept>

#include "util/field_key.h"

namespace brental {
namespace {

constexpr size_t kNameWidth = MessageHeader::kNameWidth;

uint32_t tag_of(uint64_t hash) {
  return static_cast<uint32_t>(hash >> 32);
}

}  // namespace

NamePool::NamePool() : numbering_(new_field_numbering()) {
  table_.assign(1024, Slot{});
}

uint32_t NamePool::append(const char* field) {
  // References are 31 bits: two billion names is far beyond any packet.
  if (names_in_table_ >= kUnlisted - 1) throw PacketTooBig("too many names");
  const auto reference = static_cast<uint32_t>(names_in_table_);
  // Each name takes the next 25 bytes, or starts the next chunk: where
  // offset_of finds it.
  std::memcpy(bytes_.at(bytes_.reserve(kNameWidth)), field, kNameWidth);
  return reference;
}

uint32_t NamePool::append_unlisted(const char* field) {
  size_t length = kNameWidth;
  while (length > 0 && field[length - 1] == ' ') --length;
  const uint64_t offset = unlisted_.reserve(1 + length);
  if (offset >= kUnlisted - 1 - kNameWidth) throw PacketTooBig("too many names");
  char* out = unlisted_.at(offset);
  out[0] = static_cast<char>(length);
  std::memcpy(out + 1, field, length);
  return static_cast<uint32_t>(offset) | kUnlisted;
}

void NamePool::grow_table() {
  std::vector<Slot> old(table_.size() * 2, Slot{});
  old.swap(table_);
  const size_t mask = table_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.reference_plus_1 == 0) continue;
    size_t i = FieldKey::of(bytes_.at(offset_of(slot.reference_plus_1 - 1))).hash() & mask;
    while (table_[i].reference_plus_1 != 0) i = (i + 1) & mask;
    table_[i] = slot;
  }
}

uint32_t NamePool::add(const char* field) {
  ++names_added_;
  const FieldKey key = FieldKey::of(field);
  const uint64_t hash = key.hash();
  const uint32_t tag = tag_of(hash);
  const size_t mask = table_.size() - 1;
  size_t i = hash & mask;
  for (; table_[i].reference_plus_1 != 0; i = (i + 1) & mask) {
    const uint32_t reference = table_[i].reference_plus_1 - 1;
    if (table_[i].tag == tag && FieldKey::of(bytes_.at(offset_of(reference))) == key) {
      return reference;
    }
  }
  if (table_grows_ && names_in_table_ >= kNamesBeforeCheck && names_in_table_ * 2 > names_added_) {
    table_grows_ = false;
  }
  if (!table_grows_) return append_unlisted(field);
  const uint32_t reference = append(field);
  table_[i] = Slot{reference + 1, tag};
  if (++names_in_table_ * 4 > table_.size() * 3) grow_table();
  return reference;
}

}  // namespace brental
