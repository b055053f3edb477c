// The two binary records of a packet that the statistics read.
//
// IndexRecord, 5 bytes, one per message in a conference's NNN.NDX file,
// records back to back:
//   offset 0, 4 bytes: block number of the message's header in MESSAGES.DAT,
//                      counted from 1, as a Microsoft Binary Format single
//   offset 4, 1 byte : conference number (not used)
//
// Microsoft Binary Format single, bytes in file order: 0 mantissa bits 0-7,
// 1 mantissa bits 8-15, 2 bit 7 sign and bits 0-6 mantissa bits 16-22,
// 3 exponent biased by 129 (0 means the value 0).
//
// MessageHeader, 128 bytes at (block - 1) * 128 in MESSAGES.DAT (block 1 is
// the packet's own header, so messages start at block 2). Text fields are
// blank padded, without terminator:
//   0 status (1; '*' private)   1 message number (7)   8 date MM-DD-YY (8)
//   16 time HH:MM (5)           21 to (25)             46 from (25)
//   71 subject (25)             96 password (12)       108 reference (8)
//   116 blocks (6)              122 active (1)         123 conference (2)
//   125 logical number (2)      127 tag-line flag (1)
// The blocks field is the message's length in blocks, its header included:
// decimal digits, blank (or NUL) padded on either side. The conference is
// 16-bit little-endian; a writer that stores one byte pads the second with
// a blank (0x20), which then counts as the low byte alone. The number and
// the reference (the number of the message this one answers) are decimal,
// blank padded; blank, 0 or anything but digits means none.
// A record whose block number is not a whole number from 1 up, or whose
// header lies beyond the end of MESSAGES.DAT, is damaged: it is skipped and
// counted, never read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brental {

constexpr size_t kIndexRecordSize = 5;
constexpr size_t kHeaderSize = 128;

struct IndexRecord {
  uint8_t block[4];
  uint8_t conference;
};

struct MessageHeader {
  static constexpr size_t kStatus = 0;
  static constexpr size_t kNumber = 1, kNumberWidth = 7;
  static constexpr size_t kDate = 8, kDateWidth = 8;
  static constexpr size_t kTime = 16, kTimeWidth = 5;
  static constexpr size_t kTo = 21, kFrom = 46, kSubject = 71, kNameWidth = 25;
  static constexpr size_t kReference = 108, kReferenceWidth = 8;
  static constexpr size_t kBlocks = 116, kBlocksWidth = 6;
  static constexpr size_t kConference = 123;

  char bytes[kHeaderSize];

  const char* field(size_t offset) const { return bytes + offset; }
};

// The block number a record names, or 0 when it names none: an exponent
// byte below 3, a value below 1, a fraction, or a value beyond max_block.
uint64_t block_number_of(const IndexRecord& record, uint64_t max_block);

// The length in blocks that a 128-byte header block gives, or 0 when its
// field holds no number (a damaged header, or a block that is none).
uint64_t block_count_of(const char* block);

// The message's number that a 128-byte header block gives, or 0 when it
// has none.
uint32_t message_number_of(const char* block);
// The same of the number's 7-byte field (bytes 1-7) alone, kept apart from
// its header. Requires: 8 bytes readable at field.
uint32_t message_number_of_field(const char* field);

// The number of the message this one answers, or 0 when it answers none.
uint32_t reference_of(const char* block);
// The same of the reference's 8-byte field (bytes 108-115) alone.
uint32_t reference_of_field(const char* field);

// The conference number of a 128-byte header block, its low 16 bits.
uint16_t conference_of(const char* block);

}  // namespace brental
