#include "packet/messages_walk.h"

namespace brental {
namespace {

constexpr char kVoteStatus = 'V';

}  // namespace

uint64_t plausible_header_blocks(const char* block) {
  const auto status = static_cast<unsigned char>(block[MessageHeader::kStatus]);
  if (status < 0x20 || status > 0x7E) return 0;
  const char* date = block + MessageHeader::kDate;
  if (date[2] != '-' || date[5] != '-') return 0;
  if (block[MessageHeader::kTime + 2] != ':') return 0;
  return block_count_of(block);
}

WalkStep walk_step(const char* block) {
  WalkStep step;
  const uint64_t length = plausible_header_blocks(block);
  if (length == 0) return step;
  step.blocks = length;
  step.plausible = true;
  // A vote or poll record is a header of its own that no index file lists:
  // it is no message, so both ways of reading agree.
  step.message = block[MessageHeader::kStatus] != kVoteStatus;
  return step;
}

}  // namespace brental
