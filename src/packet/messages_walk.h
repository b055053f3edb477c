// Headers found by walking MESSAGES.DAT, for a packet that carries no
// numbered index files (the index files are optional on many systems).
//
// From block 2 on, each message is a header block followed by its text
// blocks; the header gives the message's length in blocks and its
// conference number (message_header.h). A block that
// is no plausible header (status byte outside the printable range, a block
// count that is no number from 1 up, a date or time field without its
// separators) is stepped over one block at a time, so the walk always
// advances and costs one pass over the file. A header with status 'V' is a
// vote or poll record, which no index file lists: it is stepped over by its
// block count and is no message.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "packet/block_window.h"
#include "packet/header_source.h"
#include "util/env.h"

namespace brental {

// Where each conference's headers lie, as 1-based block numbers in file
// order, keyed by the conference number's low 16 bits.
struct MessagePositions {
  std::unordered_map<uint16_t, std::vector<uint32_t>> blocks_by_conference;
  int64_t blocks_stepped_over = 0;  // blocks that were no plausible header
};

// Walks the whole file once.
MessagePositions walk_messages(RandomAccessFile& messages);

// The length in blocks of the message whose header the block is (0 when
// it is no plausible header).
uint64_t plausible_header_blocks(const char* block);

// What the walk makes of the block it stands on, for every reader that
// walks: how far on it looks next, and whether the block is a message's
// header.
struct WalkStep {
  uint64_t blocks = 1;     // to the next block the walk looks at
  bool plausible = false;  // a plausible header; otherwise stepped over
  bool message = false;    // a message's header, not a vote or poll record
};
WalkStep walk_step(const char* block);

// The conferences' headers at the positions a walk found. A conference
// without messages has none to read, as if its index file were missing.
class WalkedHeaders : public PacketHeaders {
 public:
  // Requires: messages outlives this.
  WalkedHeaders(RandomAccessFile& messages, std::shared_ptr<const MessagePositions> positions)
      : messages_(messages), positions_(std::move(positions)) {}

  std::unique_ptr<HeaderSource> open_conference(int number) override;
  const std::shared_ptr<const MessagePositions>& positions() const { return positions_; }

 private:
  BlockWindow messages_;
  std::shared_ptr<const MessagePositions> positions_;
};

}  // namespace brental
