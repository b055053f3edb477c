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
// pool's look-up table from growing (see NamePool), so a message never costs
// more than its 128-byte header block would: 39 bytes plus at most three new
// names of 25 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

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
    std::memcpy(field, bytes_.at(reference), MessageHeader::kNameWidth);
  }

  // Past this many names the look-up table grows no more when more than
  // half of the names added were new: such a packet gains nothing from it.
  static constexpr size_t kNamesBeforeCheck = size_t{1} << 16;

 private:
  uint32_t append(const char* field);
  void grow_table();

  struct Slot {
    uint32_t reference = 0;  // 0: empty
    uint32_t tag = 0;        // high bits of the name's hash
  };

  ChunkedBytes bytes_;      // the names, 25 bytes each
  std::vector<Slot> table_;  // open addressing
  size_t names_in_table_ = 0;
  uint64_t names_added_ = 0;
  bool table_grows_ = true;
};

class HeaderStore {
 public:
  // Keeps the header block (128 bytes); returns its slot, counted from 0.
  uint32_t add(const char* block);
  // Requires: slot < size().
  void fill(uint32_t slot, MessageHeader& header) const;
  uint32_t size() const { return count_; }

 private:
  static constexpr size_t kRawBytes = MessageHeader::kTo;  // 0-20, kept as they are
  static constexpr size_t kBlocksOffset = 116, kBlocksWidth = 6;  // kept too
  static constexpr size_t kRecordSize = kRawBytes + kBlocksWidth + 3 * sizeof(uint32_t);
  static constexpr size_t kRecordsPerChunk = ChunkedBytes::kChunkSize / kRecordSize;

  ChunkedBytes records_;
  NamePool names_;
  uint32_t count_ = 0;
};

}  // namespace brental
