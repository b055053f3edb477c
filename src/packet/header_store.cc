#include "packet/header_store.h"

#include <cstring>
#include <stdexcept>

namespace brental {
namespace {

constexpr size_t kNameWidth = MessageHeader::kNameWidth;

size_t trimmed_length(const char* field) {
  size_t length = kNameWidth;
  while (length > 0 && field[length - 1] == ' ') --length;
  return length;
}

uint64_t hash_of(const char* name, size_t length) {
  uint64_t hash = 0xcbf29ce484222325u ^ length;
  for (size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(name[i])) * 0x100000001b3u;
  }
  return hash ^ (hash >> 29);
}

}  // namespace

uint64_t ChunkedBytes::reserve(size_t n) {
  if (chunks_.empty() || (size_ & kMask) + n > kChunkSize) {
    size_ = uint64_t{chunks_.size()} << kShift;
    // Not zero-filled: only what is written is ever read.
    chunks_.emplace_back(new char[kChunkSize]);
  }
  const uint64_t offset = size_;
  size_ += n;
  return offset;
}

NamePool::NamePool() {
  bytes_.reserve(1);  // offset 0 marks an empty table slot
  table_.assign(1024, 0);
}

uint32_t NamePool::append(const char* field, size_t length) {
  const uint64_t offset = bytes_.reserve(1 + length);
  // References are 32 bits: four GiB of names is far beyond any packet.
  if (offset > UINT32_MAX - 1 - kNameWidth) throw std::length_error("too many names");
  char* out = bytes_.at(offset);
  out[0] = static_cast<char>(length);
  std::memcpy(out + 1, field, length);
  return static_cast<uint32_t>(offset);
}

void NamePool::grow_table() {
  std::vector<uint32_t> old(table_.size() * 2, 0);
  old.swap(table_);
  const size_t mask = table_.size() - 1;
  for (uint32_t reference : old) {
    if (reference == 0) continue;
    const char* name = bytes_.at(reference);
    const auto length = static_cast<unsigned char>(name[0]);
    size_t i = hash_of(name + 1, length) & mask;
    while (table_[i] != 0) i = (i + 1) & mask;
    table_[i] = reference;
  }
}

uint32_t NamePool::add(const char* field) {
  const size_t length = trimmed_length(field);
  ++names_added_;
  const size_t mask = table_.size() - 1;
  size_t i = hash_of(field, length) & mask;
  for (; table_[i] != 0; i = (i + 1) & mask) {
    const char* name = bytes_.at(table_[i]);
    if (static_cast<unsigned char>(name[0]) == length && std::memcmp(name + 1, field, length) == 0) {
      return table_[i];
    }
  }
  const uint32_t reference = append(field, length);
  if (!table_grows_) return reference;
  if (names_in_table_ >= kNamesBeforeCheck && names_in_table_ * 2 > names_added_) {
    table_grows_ = false;
    return reference;
  }
  table_[i] = reference;
  if (++names_in_table_ * 4 > table_.size() * 3) grow_table();
  return reference;
}

void NamePool::fill(uint32_t reference, char* field) const {
  const char* name = bytes_.at(reference);
  const auto length = static_cast<unsigned char>(name[0]);
  std::memcpy(field, name + 1, length);
  std::memset(field + length, ' ', kNameWidth - length);
}

uint32_t HeaderStore::add(const char* block) {
  if (count_ == UINT32_MAX) throw std::length_error("too many headers");
  char* record = records_.at(records_.reserve(kRecordSize));
  std::memcpy(record, block, kRawBytes);
  const uint32_t names[3] = {names_.add(block + MessageHeader::kTo),
                             names_.add(block + MessageHeader::kFrom),
                             names_.add(block + MessageHeader::kSubject)};
  std::memcpy(record + kRawBytes, names, sizeof names);
  return count_++;
}

void HeaderStore::fill(uint32_t slot, MessageHeader& header) const {
  const uint64_t offset = (uint64_t{slot / kRecordsPerChunk} << 20) +
                          uint64_t{slot % kRecordsPerChunk} * kRecordSize;
  const char* record = records_.at(offset);
  std::memcpy(header.bytes, record, kRawBytes);
  uint32_t names[3];
  std::memcpy(names, record + kRawBytes, sizeof names);
  names_.fill(names[0], header.bytes + MessageHeader::kTo);
  names_.fill(names[1], header.bytes + MessageHeader::kFrom);
  names_.fill(names[2], header.bytes + MessageHeader::kSubject);
  std::memset(header.bytes + MessageHeader::kSubject + kNameWidth, ' ',
              kHeaderSize - (MessageHeader::kSubject + kNameWidth));
}

}  // namespace brental
