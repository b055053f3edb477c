// Picks the headers out of MESSAGES.DAT as its bytes stream past in pieces
// of any size: those of the blocks the index files name, or those the walk
// of the file finds (messages_walk.h), each kept in compact form
// (header_store.h), with the first text blocks after each for the QWKE
// lines when they are asked for. Blocks of no interest are stepped over
// without being looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "packet/header_keeper.h"
#include "packet/header_store.h"
#include "packet/message_header.h"
#include "packet/stored_packet.h"
#include "util/env.h"

namespace brental {

class HeaderPicker {
 public:
  static constexpr size_t kMaxTextBlocks = 4;

  // wanted: block numbers in increasing order, or null; walk: keep the
  // headers that the walk of the file finds; text_blocks: the text blocks
  // (at most kMaxTextBlocks) kept after each header; watcher, where given,
  // told as the headers are kept (HeaderKeeper); block_numbers: whether
  // each kept header's block number is kept (kept_blocks). wanted is
  // copied. Requires: env and watcher outlive the picker.
  HeaderPicker(Env& env, const std::vector<uint32_t>* wanted, bool walk, size_t text_blocks,
               StreamWatcher* watcher = nullptr, bool block_numbers = true);

  void feed(std::string_view piece);
  // After the last piece: the text a header's blocks would hold, as far as
  // a last, partial block reaches.
  void finish();

  uint64_t size() const { return size_; }
  // Blocks the walk stood on that were no plausible header.
  int64_t blocks_stepped_over() const { return blocks_stepped_over_; }
  // The block number of each kept header, by slot: increasing; empty
  // unless asked for.
  const std::vector<uint32_t>& kept_blocks() const { return kept_blocks_; }

  // Where the headers are kept until store_into.
  const HeaderStore& store() const { return store_; }
  // Moves what was kept into the packet.
  void store_into(StoredPacket& packet);

 private:
  void block(uint64_t number, const char* bytes);
  SlotList& slots_of_conference(uint16_t conference);
  void update_next_block();

  // The blocks still wanted, in increasing order, in pieces let go as the
  // stream passes them: when memory is fullest, at the end of a large
  // packet, little of the list is left.
  class WantedBlocks {
   public:
    explicit WantedBlocks(const std::vector<uint32_t>* blocks);
    bool empty() const { return piece_ >= pieces_.size(); }
    // Requires: !empty().
    uint32_t next() const { return pieces_[piece_][at_]; }
    void pass();

   private:
    static constexpr size_t kPieceBlocks = 16384;
    std::vector<std::vector<uint32_t>> pieces_;  // none empty
    size_t piece_ = 0, at_ = 0;
  };
  WantedBlocks wanted_;
  bool walking_;
  uint64_t walk_next_ = 2;
  int64_t blocks_stepped_over_ = 0;
  size_t text_blocks_;
  // The text blocks still wanted of each header kept in the last few
  // blocks (at most text_blocks_ of them); all of them want capture_next_.
  struct TextCapture {
    uint32_t slot;
    uint64_t left;
  };
  std::vector<TextCapture> captures_;
  uint64_t capture_next_ = 0;
  uint64_t next_block_ = 1;  // blocks before it are of no interest

  uint64_t size_ = 0;
  char partial_[kHeaderSize];
  size_t partial_length_ = 0;

  HeaderStore store_;
  HeaderKeeper keeper_;  // fills store_
  bool block_numbers_;
  std::vector<uint32_t> kept_blocks_;
  uint32_t kept_ = 0;  // headers kept
  std::unordered_map<uint16_t, SlotList> slots_by_conference_;
  uint16_t last_conference_ = 0;
  SlotList* last_slots_ = nullptr;
  std::vector<std::string> text_;
};

}  // namespace brental
