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
  std::memcpy(record, block, kHead);
  std::memcpy(record + kTimeAt, block + MessageHeader::kTime, MessageHeader::kTimeWidth);
  std::memcpy(record + kTailAt, block + MessageHeader::kReference, kTailWidth);
  const uint32_t numbers[4] = {
      dates_.add(block + MessageHeader::kDate), names_.add(block + MessageHeader::kTo),
      names_.add(block + MessageHeader::kFrom), names_.add(block + MessageHeader::kSubject)};
  std::memcpy(record + kNumbersAt, numbers, sizeof numbers);
  return count_++;
}

HeaderStore::Numbers HeaderStore::fill_head(uint32_t slot, MessageHeader& header) const {
  const char* record = records_.at(record_offset(slot));
  uint32_t numbers[4];
  std::memcpy(numbers, record + kNumbersAt, sizeof numbers);
  std::memcpy(header.bytes, record, kHead);
  std::memcpy(header.bytes + MessageHeader::kTime, record + kTimeAt, MessageHeader::kTimeWidth);
  std::memcpy(header.bytes + MessageHeader::kReference, record + kTailAt, kTailWidth);
  return Numbers{
      {names_.number_of(numbers[1]), names_.number_of(numbers[2]), names_.number_of(numbers[3])},
      dates_.number_of(numbers[0])};
}

void HeaderStore::fill_rest(uint32_t slot, MessageHeader& header) const {
  const char* record = records_.at(record_offset(slot));
  uint32_t numbers[4];
  std::memcpy(numbers, record + kNumbersAt, sizeof numbers);
  dates_.fill(numbers[0], header.bytes + MessageHeader::kDate);
  names_.fill(numbers[1], header.bytes + MessageHeader::kTo);
  names_.fill(numbers[2], header.bytes + MessageHeader::kFrom);
  names_.fill(numbers[3], header.bytes + MessageHeader::kSubject);
  // Up to the reference, which fill_head wrote with the block count, and
  // after them.
  std::memset(header.bytes + MessageHeader::kSubject + kNameWidth, ' ',
              MessageHeader::kReference - (MessageHeader::kSubject + kNameWidth));
  constexpr size_t kAfterBlocks = MessageHeader::kBlocks + MessageHeader::kBlocksWidth;
  std::memset(header.bytes + kAfterBlocks, ' ', kHeaderSize - kAfterBlocks);
}

}  // namespace brental
