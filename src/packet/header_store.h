// Message headers kept in memory in a compact form, for the built-in packet
// reader, which streams MESSAGES.DAT once and cannot go back to it.
//
// Only the bytes the program reads are kept: 0-20 (status, number, date,
// time) and 116-121 (the message's length in blocks) as they are, and the
// three names (to, from, subject) as references into one pool of 25-byte
// names. A header given back has those bytes exactly and blanks in the
// rest (password, reference, active flag, conference, logical number,
// tag-line flag), which nothing reads once the packet is in memory.
//
// A name seen before costs 4 bytes: most packets repeat a few thousand names
// over all their messages. A packet whose names keep changing stops the
// pool's look-up table from growing (see NamePool), and its names are kept
// without their padding blanks, so a message never costs more than its
// 128-byte header block would: 39 bytes plus at most three new names of 26
// bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "packet/header_source.h"
#include "packet/message_header.h"

namespace brental {

// Fixed-size pieces that never move once written: growing never copies
// what is kept, so memory stays at what is used.
class ChunkedBytes {
 public:
  static constexpr size_t kChunkSize = size_t{1} << 20;

  // Room for n contiguous bytes (n <= kChunkSize) at the returned offset;
  // a piece that would straddle two chunks starts the next one.
  uint64_t reserve(size_t n);
  char* at(uint64_t offset) { return chunks_[offset >> kShift].get() + (offset & kMask); }
  const char* at(uint64_t offset) const {
    return chunks_[offset >> kShift].get() + (offset & kMask);
  }
  uint64_t size() const { return size_; }

  // Where the item with this index lies when every item reserved is
  // item_size bytes: as many items fill a chunk as fit whole.
  static uint64_t offset_of_item(uint64_t index, size_t item_size) {
    const uint64_t per_chunk = kChunkSize / item_size;
    return ((index / per_chunk) << kShift) + (index % per_chunk) * item_size;
  }

 private:
  static constexpr unsigned kShift = 20;
  static constexpr uint64_t kMask = kChunkSize - 1;
  std::vector<std::unique_ptr<char[]>> chunks_;
  uint64_t size_ = 0;
};

// The 25-byte name fields, each stored once while that pays.
class NamePool {
 public:
  NamePool();
  // The reference of the 25-byte field's name.
  uint32_t add(const char* field);
  // Writes the name back as its 25-byte field.
  void fill(uint32_t reference, char* field) const {
    if ((reference & kUnlisted) == 0) {
      std::memcpy(field, bytes_.at(offset_of(reference)), MessageHeader::kNameWidth);
      return;
    }
    const char* name = unlisted_.at(reference & ~kUnlisted);
    const auto length = static_cast<unsigned char>(name[0]);
    std::memset(field, ' ', MessageHeader::kNameWidth);
    std::memcpy(field, name + 1, length);
  }

  // The number of the name a reference names: the names in the table are
  // numbered in the order they were first added; those kept after it have
  // none.
  FieldNumber number_of(uint32_t reference) const {
    if ((reference & kUnlisted) != 0) return {};
    return FieldNumber{numbering_, reference};
  }

  // Past this many names the look-up table grows no more when more than
  // half of the names added were new: such a packet gains nothing from it.
  static constexpr size_t kNamesBeforeCheck = size_t{1} << 16;

 private:
  // References with this bit name a name kept after the table stopped
  // growing: never looked up, so kept without its padding blanks (its
  // length, then its bytes).
  static constexpr uint32_t kUnlisted = uint32_t{1} << 31;

  // The names in the table lie in bytes_ one after the other: a name's
  // reference is its position in that row.
  static uint64_t offset_of(uint32_t reference) {
    return ChunkedBytes::offset_of_item(reference, MessageHeader::kNameWidth);
  }

  uint32_t append(const char* field);
  uint32_t append_unlisted(const char* field);
  void grow_table();

  struct Slot {
    uint32_t reference_plus_1 = 0;  // 0: empty
    uint32_t tag = 0;               // high bits of the name's hash
  };

  ChunkedBytes bytes_;      // the names in the table, 25 bytes each
  ChunkedBytes unlisted_;   // the names after it, without their blanks
  std::vector<Slot> table_;  // open addressing
  size_t names_in_table_ = 0;
  uint64_t names_added_ = 0;
  bool table_grows_ = true;
  uint64_t numbering_;
};

class HeaderStore {
 public:
  // Keeps the header block (128 bytes); returns its slot, counted from 0.
  uint32_t add(const char* block);
  // Gives back the slot's header and returns the numbers of its name
  // fields. Requires: slot < size().
  NameFieldNumbers fill(uint32_t slot, MessageHeader& header) const;
  uint32_t size() const { return count_; }

 private:
  static constexpr size_t kRawBytes = MessageHeader::kTo;  // 0-20, kept as they are
  static constexpr size_t kRecordSize =
      kRawBytes + MessageHeader::kBlocksWidth + 3 * sizeof(uint32_t);  // blocks kept too
  static uint64_t record_offset(uint32_t slot) {
    return ChunkedBytes::offset_of_item(slot, kRecordSize);
  }

  ChunkedBytes records_;
  NamePool names_;
  uint32_t count_ = 0;
};

// Keeps header blocks into a HeaderStore on a thread of its own, in the
// order they were added, so that the store's look-ups and first touches of
// memory run beside the inflating of the archive instead of after it. The
// blocks travel in a few fixed batches: memory stays bounded whatever the
// packet holds. A packet of fewer headers than one batch starts no thread.
class HeaderKeeper {
 public:
  explicit HeaderKeeper(HeaderStore& store);
  // Stops the thread; headers not yet kept are dropped.
  ~HeaderKeeper();
  HeaderKeeper(const HeaderKeeper&) = delete;
  HeaderKeeper& operator=(const HeaderKeeper&) = delete;

  // Copies the 128-byte block to be kept. Throws what keeping an earlier
  // block threw (the store full, memory out).
  void add(const char* block);
  // Returns once every block added is in the store; throws as add does.
  void finish();

  static constexpr size_t kBatchBlocks = 512;
  static constexpr size_t kBatches = 4;

 private:
  struct Batch {
    std::unique_ptr<char[]> bytes;
    size_t count = 0;
  };

  void keep(Batch& batch);
  void hand_over();
  void take_free_batch();
  void run();
  // Ends the thread once it has kept the batches handed over, or at once
  // with drop.
  void stop(bool drop);

  HeaderStore& store_;
  std::vector<Batch> batches_;
  Batch* filling_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch*> full_, free_;  // guarded by mutex_
  bool no_more_ = false;            // guarded by mutex_
  std::exception_ptr failure_;      // guarded by mutex_
  std::thread worker_;
  bool keep_here_ = false;  // no thread could be started
};

}  // namespace brental
