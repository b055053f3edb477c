#include "packet/header_store.h"

#include <cstring>
#include <stdexcept>

#include "util/field_key.h"

namespace brental {
namespace {

constexpr size_t kNameWidth = MessageHeader::kNameWidth;

uint32_t tag_of(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

}  // namespace

uint64_t ChunkedBytes::reserve(size_t n) {
  const uint64_t room = uint64_t{chunks_.size()} << kShift;
  if (size_ + n > room) {
    size_ = room;
    // Not zero-filled: only what is written is ever read.
    chunks_.emplace_back(new char[kChunkSize]);
  }
  const uint64_t offset = size_;
  size_ += n;
  return offset;
}

NamePool::NamePool() {
  bytes_.reserve(1);  // offset 0 marks an empty table slot
  table_.assign(1024, Slot{});
}

uint32_t NamePool::append(const char* field) {
  const uint64_t offset = bytes_.reserve(kNameWidth);
  // References are 31 bits: two GiB of names is far beyond any packet.
  if (offset >= kUnlisted - kNameWidth) throw std::length_error("too many names");
  std::memcpy(bytes_.at(offset), field, kNameWidth);
  return static_cast<uint32_t>(offset);
}

uint32_t NamePool::append_unlisted(const char* field) {
  size_t length = kNameWidth;
  while (length > 0 && field[length - 1] == ' ') --length;
  const uint64_t offset = unlisted_.reserve(1 + length);
  if (offset >= kUnlisted - 1 - kNameWidth) throw std::length_error("too many names");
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
    if (slot.reference == 0) continue;
    size_t i = FieldKey::of(bytes_.at(slot.reference)).hash() & mask;
    while (table_[i].reference != 0) i = (i + 1) & mask;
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
  for (; table_[i].reference != 0; i = (i + 1) & mask) {
    if (table_[i].tag == tag && FieldKey::of(bytes_.at(table_[i].reference)) == key) {
      return table_[i].reference;
    }
  }
  if (table_grows_ && names_in_table_ >= kNamesBeforeCheck &&
      names_in_table_ * 2 > names_added_) {
    table_grows_ = false;
  }
  if (!table_grows_) return append_unlisted(field);
  const uint32_t reference = append(field);
  table_[i] = Slot{reference, tag};
  if (++names_in_table_ * 4 > table_.size() * 3) grow_table();
  return reference;
}

uint32_t HeaderStore::add(const char* block) {
  if (count_ == UINT32_MAX) throw std::length_error("too many headers");
  char* record = records_.at(records_.reserve(kRecordSize));
  std::memcpy(record, block, kRawBytes);
  std::memcpy(record + kRawBytes, block + kBlocksOffset, kBlocksWidth);
  const uint32_t names[3] = {names_.add(block + MessageHeader::kTo),
                             names_.add(block + MessageHeader::kFrom),
                             names_.add(block + MessageHeader::kSubject)};
  std::memcpy(record + kRawBytes + kBlocksWidth, names, sizeof names);
  return count_++;
}

void HeaderStore::fill(uint32_t slot, MessageHeader& header) const {
  const uint64_t offset = (uint64_t{slot / kRecordsPerChunk} << 20) +
                          uint64_t{slot % kRecordsPerChunk} * kRecordSize;
  const char* record = records_.at(offset);
  std::memcpy(header.bytes, record, kRawBytes);
  uint32_t names[3];
  std::memcpy(names, record + kRawBytes + kBlocksWidth, sizeof names);
  names_.fill(names[0], header.bytes + MessageHeader::kTo);
  names_.fill(names[1], header.bytes + MessageHeader::kFrom);
  names_.fill(names[2], header.bytes + MessageHeader::kSubject);
  std::memset(header.bytes + MessageHeader::kSubject + kNameWidth, ' ',
              kHeaderSize - (MessageHeader::kSubject + kNameWidth));
  std::memcpy(header.bytes + kBlocksOffset, record + kRawBytes, kBlocksWidth);
}

}  // namespace brental
