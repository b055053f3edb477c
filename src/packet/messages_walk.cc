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

namespace {

// One conference's headers at the blocks the walk found.
class WalkedHeaderSource : public HeaderSource {
 public:
  WalkedHeaderSource(BlockWindow& messages, const std::vector<uint32_t>& blocks)
      : messages_(messages), blocks_(blocks) {}

  bool next(MessageHeader& header) override {
    while (next_ < blocks_.size()) {
      block_ = blocks_[next_++];
      if (messages_.read((block_ - 1) * kHeaderSize, header.bytes, kHeaderSize)) return true;
      ++damaged_;  // the file changed under us
    }
    return false;
  }
  int damaged_records() const override { return damaged_; }
  uint64_t block() const override { return block_; }

 private:
  BlockWindow& messages_;
  const std::vector<uint32_t>& blocks_;
  size_t next_ = 0;
  int damaged_ = 0;
  uint64_t block_ = 0;
};

}  // namespace

MessagePositions walk_messages(RandomAccessFile& messages) {
  MessagePositions positions;
  const uint64_t total_blocks = messages.size() / kHeaderSize;
  BlockWindow window(messages);
  for (uint64_t block = 2; block <= total_blocks;) {
    const char* header = window.view((block - 1) * kHeaderSize, kHeaderSize);
    if (header == nullptr) break;
    const WalkStep step = walk_step(header);
    if (!step.plausible) {
      ++positions.blocks_stepped_over;
      ++block;
      continue;
    }
    // Block numbers beyond 32 bits lie past any file this program reads.
    if (block > UINT32_MAX) break;
    if (step.message) {
      positions.blocks_by_conference[conference_of(header)].push_back(
          static_cast<uint32_t>(block));
    }
    block += step.blocks;
  }
  return positions;
}

std::unique_ptr<HeaderSource> WalkedHeaders::open_conference(int number) {
  const auto it = positions_->blocks_by_conference.find(static_cast<uint16_t>(number));
  if (it == positions_->blocks_by_conference.end()) return nullptr;
  return std::make_unique<WalkedHeaderSource>(messages_, it->second);
}

}  // namespace brental
