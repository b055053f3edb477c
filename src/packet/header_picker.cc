#include "packet/header_picker.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "packet/messages_walk.h"

namespace brental {
namespace {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

}  // namespace

HeaderPicker::HeaderPicker(Env& env, const std::vector<uint32_t>* wanted, bool walk,
                           size_t text_blocks, StreamWatcher* watcher, bool block_numbers)
    : wanted_(wanted),
      walking_(walk),
      text_blocks_(std::min(text_blocks, kMaxTextBlocks)),
      keeper_(env, store_, watcher),
      block_numbers_(block_numbers) {
  update_next_block();
}

HeaderPicker::WantedBlocks::WantedBlocks(const std::vector<uint32_t>* blocks) {
  if (blocks == nullptr) return;
  for (size_t at = 0; at < blocks->size(); at += kPieceBlocks) {
    const auto first = blocks->begin() + static_cast<std::ptrdiff_t>(at);
    pieces_.emplace_back(
        first, first + static_cast<std::ptrdiff_t>(std::min(kPieceBlocks, blocks->size() - at)));
  }
}

void HeaderPicker::WantedBlocks::pass() {
  if (++at_ < pieces_[piece_].size()) return;
  pieces_[piece_] = std::vector<uint32_t>();
  ++piece_;
  at_ = 0;
}

void HeaderPicker::feed(std::string_view piece) {
  const char* bytes = piece.data();
  size_t n = piece.size();
  if (partial_length_ > 0) {
    const size_t take = std::min(kHeaderSize - partial_length_, n);
    std::memcpy(partial_ + partial_length_, bytes, take);
    partial_length_ += take;
    bytes += take;
    n -= take;
    size_ += take;
    if (partial_length_ < kHeaderSize) return;
    partial_length_ = 0;
    if (size_ / kHeaderSize >= next_block_) block(size_ / kHeaderSize, partial_);
  }
  while (n >= kHeaderSize) {
    const uint64_t number = size_ / kHeaderSize + 1;
    if (number < next_block_) {
      // Straight to the next block of interest, or the end of the piece.
      const uint64_t skipped = std::min<uint64_t>(next_block_ - number, n / kHeaderSize);
      bytes += skipped * kHeaderSize;
      n -= static_cast<size_t>(skipped * kHeaderSize);
      size_ += skipped * kHeaderSize;
      continue;
    }
    block(number, bytes);
    bytes += kHeaderSize;
    n -= kHeaderSize;
    size_ += kHeaderSize;
  }
  std::memcpy(partial_, bytes, n);
  partial_length_ = n;
  size_ += n;
}

void HeaderPicker::finish() {
  keeper_.finish();
  if (!captures_.empty() && size_ / kHeaderSize + 1 == capture_next_) {
    for (const TextCapture& capture : captures_) {
      text_[capture.slot].append(partial_, partial_length_);
    }
  }
}

void HeaderPicker::store_into(StoredPacket& packet) {
  packet.headers = std::move(store_);
  packet.header_blocks = std::move(kept_blocks_);
  for (auto& [conference, slots] : slots_by_conference_) slots.shrink_to_fit();
  packet.slots_by_conference = std::move(slots_by_conference_);
  packet.text_blocks = std::move(text_);
}

void HeaderPicker::block(uint64_t number, const char* bytes) {
  uint64_t walked_length = 0;  // of a message's header the walk stands on
  if (walking_ && number >= walk_next_ && number >= 2) {
    // Block numbers beyond 32 bits lie past any file this program reads.
    if (number > UINT32_MAX) {
      walking_ = false;
    } else {
      const WalkStep step = walk_step(bytes);
      walk_next_ = number + step.blocks;
      if (step.message) walked_length = step.blocks;
      if (!step.plausible) ++blocks_stepped_over_;
    }
  }
  bool keep = walked_length > 0;
  if (!wanted_.empty() && wanted_.next() == number) {
    wanted_.pass();
    keep = true;
  }
  if (!captures_.empty() && number == capture_next_) {
    // Before a header on this block is kept: it is the text of those
    // before, also when a damaged index names this block as a header.
    for (TextCapture& capture : captures_) {
      text_[capture.slot].append(bytes, kHeaderSize);
      --capture.left;
    }
    captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                   [](const TextCapture& capture) { return capture.left == 0; }),
                    captures_.end());
    ++capture_next_;
  }
  if (keep) {
    const uint32_t slot = kept_++;
    keeper_.add(bytes);
    if (block_numbers_) kept_blocks_.push_back(static_cast<uint32_t>(number));
    if (walked_length > 0) slots_of_conference(conference_of(bytes)).push_back(slot);
    if (text_blocks_ > 0) {
      const uint64_t length = block_count_of(bytes);
      text_.emplace_back();
      if (length > 1) {
        // It wants the next block, as every capture under way does.
        captures_.push_back(TextCapture{slot, std::min<uint64_t>(length - 1, text_blocks_)});
        capture_next_ = number + 1;
      }
    }
  }
  update_next_block();
}

// Messages come in runs of one conference: the last one's list is kept
// at hand (the map's elements never move).
SlotList& HeaderPicker::slots_of_conference(uint16_t conference) {
  if (last_slots_ == nullptr || conference != last_conference_) {
    last_conference_ = conference;
    last_slots_ = &slots_by_conference_[conference];
  }
  return *last_slots_;
}

void HeaderPicker::update_next_block() {
  next_block_ = kNever;
  if (walking_) next_block_ = std::max<uint64_t>(walk_next_, 2);
  if (!wanted_.empty()) {
    next_block_ = std::min<uint64_t>(next_block_, wanted_.next());
  }
  if (!captures_.empty()) next_block_ = std::min(next_block_, capture_next_);
}

}  // namespace brental
