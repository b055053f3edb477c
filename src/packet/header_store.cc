#include "packet/header_store.h"

#include <cstring>
#include <stdexcept>

namespace brental {
namespace {

constexpr size_t kNameWidth = MessageHeader::kNameWidth;

}  // namespace

uint32_t HeaderStore::add(const char* block) {
  if (count_ == UINT32_MAX) throw PacketTooBig("too many headers");
  char* record = records_.at(records_.reserve(kRecordSize));
  std::memcpy(record, block, kRawBytes);
  std::memcpy(record + kRawBytes, block + MessageHeader::kReference, kTailBytes);
  const uint32_t names[3] = {names_.add(block + MessageHeader::kTo),
                             names_.add(block + MessageHeader::kFrom),
                             names_.add(block + MessageHeader::kSubject)};
  std::memcpy(record + kRawBytes + kTailBytes, names, sizeof names);
  return count_++;
}

NameFieldNumbers HeaderStore::fill(uint32_t slot, MessageHeader& header) const {
  const char* record = records_.at(record_offset(slot));
  std::memcpy(header.bytes, record, kRawBytes);
  uint32_t names[3];
  std::memcpy(names, record + kRawBytes + kTailBytes, sizeof names);
  names_.fill(names[0], header.bytes + MessageHeader::kTo);
  names_.fill(names[1], header.bytes + MessageHeader::kFrom);
  names_.fill(names[2], header.bytes + MessageHeader::kSubject);
  std::memset(header.bytes + MessageHeader::kSubject + kNameWidth, ' ',
              kHeaderSize - (MessageHeader::kSubject + kNameWidth));
  std::memcpy(header.bytes + MessageHeader::kReference, record + kRawBytes, kTailBytes);
  return NameFieldNumbers{names_.number_of(names[0]), names_.number_of(names[1]),
                          names_.number_of(names[2])};
}

}  // namespace brental
