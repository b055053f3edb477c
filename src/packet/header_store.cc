#include "packet/header_store.h"

#include <cstring>
#include <stdexcept>

namespace brental {
namespace {

constexpr size_t kNameWidth = MessageHeader::kNameWidth;

// The reference field of a number: its digits, blank padded; blank for 0.
// The fill has set the field to blanks already.
void write_reference(uint32_t reference, char* field) {
  char digits[MessageHeader::kReferenceWidth];
  size_t count = 0;
  for (; reference != 0 && count < sizeof digits; reference /= 10) {
    digits[count++] = static_cast<char>('0' + reference % 10);
  }
  for (size_t i = 0; i < count; ++i) field[i] = digits[count - 1 - i];
}

}  // namespace

uint32_t HeaderStore::add(const char* block) {
  if (count_ == UINT32_MAX) throw PacketTooBig("too many headers");
  char* record = records_.at(records_.reserve(kRecordSize));
  std::memcpy(record, block, kRawBytes);
  const uint32_t reference = reference_of(block);
  std::memcpy(record + kRawBytes, &reference, sizeof reference);
  std::memcpy(record + kBlocksAt, block + MessageHeader::kBlocks, MessageHeader::kBlocksWidth);
  const uint32_t names[3] = {names_.add(block + MessageHeader::kTo),
                             names_.add(block + MessageHeader::kFrom),
                             names_.add(block + MessageHeader::kSubject)};
  std::memcpy(record + kNamesAt, names, sizeof names);
  return count_++;
}

NameFieldNumbers HeaderStore::fill(uint32_t slot, MessageHeader& header) const {
  const char* record = records_.at(record_offset(slot));
  std::memcpy(header.bytes, record, kRawBytes);
  uint32_t names[3];
  std::memcpy(names, record + kNamesAt, sizeof names);
  names_.fill(names[0], header.bytes + MessageHeader::kTo);
  names_.fill(names[1], header.bytes + MessageHeader::kFrom);
  names_.fill(names[2], header.bytes + MessageHeader::kSubject);
  std::memset(header.bytes + MessageHeader::kSubject + kNameWidth, ' ',
              kHeaderSize - (MessageHeader::kSubject + kNameWidth));
  uint32_t reference;
  std::memcpy(&reference, record + kRawBytes, sizeof reference);
  write_reference(reference, header.bytes + MessageHeader::kReference);
  std::memcpy(header.bytes + MessageHeader::kBlocks, record + kBlocksAt,
              MessageHeader::kBlocksWidth);
  return NameFieldNumbers{names_.number_of(names[0]), names_.number_of(names[1]),
                          names_.number_of(names[2])};
}

}  // namespace brental
