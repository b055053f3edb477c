// Message headers kept in memory in a compact form, for the built-in packet
// reader, which streams MESSAGES.DAT once and cannot go back to it.
//
// Only the bytes the program reads are kept: 0-7 and 16-20 (status,
// number, time), 108-115 (the reference) and 116-121 (the message's length
// in blocks) as they are, the date as its number in a pool of dates, and
// the three names (to, from, subject) as references into one pool of
// 25-byte names. A header given back has those bytes exactly, and blanks
// in the rest (password, active flag, conference, logical number, tag-line
// flag), which nothing reads once the packet is in memory.
//
// A name seen before costs 4 bytes (NamePool), so a message never costs
// more than its 128-byte header block would: 43 bytes plus at most three
// new names of 26 bytes and a new date of 8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "packet/chunked_bytes.h"
#include "packet/date_pool.h"
#include "packet/header_source.h"
#include "packet/message_header.h"
#include "packet/name_pool.h"

namespace brental {

class HeaderStore {
 public:
  // Keeps the header block (128 bytes); returns its slot, counted from 0.
  uint32_t add(const char* block);
  // The numbers of a header's name fields and of its date field.
  struct Numbers {
    NameFieldNumbers names;
    FieldNumber date;
  };
  // Gives back the slot's header and returns the numbers of its fields.
  // Requires: slot < size().
  Numbers fill(uint32_t slot, MessageHeader& header) const {
    const Numbers numbers = fill_head(slot, header);
    fill_rest(slot, header);
    return numbers;
  }
  // The same in two parts: the status, number, time and length in blocks
  // (with the numbers), then the names, the date and the blanks.
  Numbers fill_head(uint32_t slot, MessageHeader& header) const;
  void fill_rest(uint32_t slot, MessageHeader& header) const;
  uint32_t size() const { return count_; }

 private:
  // A record: status and number (0-7), the time (16-20), the reference
  // and the length in blocks (108-121) as they are; then the date's number
  // and the three names' references, 4 bytes each.
  static constexpr size_t kHead = MessageHeader::kDate;  // 0-7
  static constexpr size_t kTimeAt = kHead;
  static constexpr size_t kTailAt = kTimeAt + MessageHeader::kTimeWidth;
  static constexpr size_t kTailWidth =
      MessageHeader::kBlocks + MessageHeader::kBlocksWidth - MessageHeader::kReference;
  static constexpr size_t kNumbersAt = kTailAt + kTailWidth;
  static constexpr size_t kRecordSize = kNumbersAt + 4 * sizeof(uint32_t);
  static uint64_t record_offset(uint32_t slot) {
    return ChunkedBytes::offset_of_item(slot, kRecordSize);
  }

  ChunkedBytes records_;
  DatePool dates_;
  NamePool names_;
  uint32_t count_ = 0;
};

}  // namespace brental
