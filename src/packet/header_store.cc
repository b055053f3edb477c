#include "packet/header_store.h"

#include <cstring>
#include <stdexcept>

namespace brental {
namespace {

constexpr size_t kNameWidth = MessageHeader::kNameWidth;

// The 25 bytes as three words and a byte, mixed.
uint64_t hash_of(const char* field) {
  uint64_t a, b, c;
  std::memcpy(&a, field, 8);
  std::memcpy(&b, field + 8, 8);
  std::memcpy(&c, field + 16, 8);
  uint64_t h = a * 0x9E3779B97F4A7C15u;
  h = (h ^ (h >> 32) ^ b) * 0xC2B2AE3D27D4EB4Fu;
  h = (h ^ (h >> 29) ^ c) * 0x165667B19E3779F9u;
  h = (h ^ (h >> 32) ^ static_cast<unsigned char>(field[24])) * 0x9E3779B97F4A7C15u;
  return h ^ (h >> 29);
}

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
  // References are 32 bits: four GiB of names is far beyond any packet.
  if (offset > UINT32_MAX - kNameWidth) throw std::length_error("too many names");
  std::memcpy(bytes_.at(offset), field, kNameWidth);
  return static_cast<uint32_t>(offset);
}

void NamePool::grow_table() {
  std::vector<Slot> old(table_.size() * 2, Slot{});
  old.swap(table_);
  const size_t mask = table_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.reference == 0) continue;
    size_t i = hash_of(bytes_.at(slot.reference)) & mask;
    while (table_[i].reference != 0) i = (i + 1) & mask;
    table_[i] = slot;
  }
}

uint32_t NamePool::add(const char* field) {
  ++names_added_;
  const uint64_t hash = hash_of(field);
  const uint32_t tag = tag_of(hash);
  const size_t mask = table_.size() - 1;
  size_t i = hash & mask;
  for (; table_[i].reference != 0; i = (i + 1) & mask) {
    if (table_[i].tag == tag && std::memcmp(bytes_.at(table_[i].reference), field, kNameWidth) == 0) {
      return table_[i].reference;
    }
  }
  const uint32_t reference = append(field);
  if (!table_grows_) return reference;
  if (names_in_table_ >= kNamesBeforeCheck && names_in_table_ * 2 > names_added_) {
    table_grows_ = false;
    return reference;
  }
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
