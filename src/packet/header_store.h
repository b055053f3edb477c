// Message headers kept in memory in a compact form, for the built-in packet
// reader, which streams MESSAGES.DAT once and cannot go back to it.
//
// Only what the program reads is kept: bytes 0-20 (status, number, date,
// time) and 116-121 (the message's length in blocks) as they are, the
// reference (108-115) as its number, and the three names (to, from,
// subject) as references into one pool of 25-byte names. A header given
// back has those bytes exactly, its reference as the digits of its number
// (blank when it has none, as a field that holds no number), and blanks in
// the rest (password, active flag, conference, logical number, tag-line
// flag), which nothing reads once the packet is in memory.
//
// A name seen before costs 4 bytes (NamePool), so a message never costs
// more than its 128-byte header block would: 43 bytes plus at most three
// new names of 26 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "packet/chunked_bytes.h"
#include "packet/header_source.h"
#include "packet/message_header.h"
#include "packet/name_pool.h"

namespace brental {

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
  // Then the reference's number, the blocks and the names' references.
  static constexpr size_t kBlocksAt = kRawBytes + sizeof(uint32_t);
  static constexpr size_t kNamesAt = kBlocksAt + MessageHeader::kBlocksWidth;
  static constexpr size_t kRecordSize = kNamesAt + 3 * sizeof(uint32_t);
  static uint64_t record_offset(uint32_t slot) {
    return ChunkedBytes::offset_of_item(slot, kRecordSize);
  }

  ChunkedBytes records_;
  NamePool names_;
  uint32_t count_ = 0;
};

}  // namespace brental
