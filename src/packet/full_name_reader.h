// The full values of each message of one reading of a packet (option
// --full-names): from the message's HEADERS.DAT section, else from its QWKE
// lines, else from its header fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "packet/full_values.h"
#include "packet/headers_dat.h"
#include "packet/message_header.h"

namespace brental {

// What the full values are read from: the unpacked packet's files, or a
// packet read without unpacking it.
class FullNameInput {
 public:
  virtual ~FullNameInput() = default;
  // The first max_bytes bytes of HEADERS.DAT into bytes, and whether the
  // file is longer; false when the packet has none.
  virtual bool headers_dat(size_t max_bytes, std::string& bytes, bool& longer) = 0;
  // Up to n bytes of MESSAGES.DAT at offset; how many were read.
  virtual size_t read_messages(uint64_t offset, char* out, size_t n) = 0;
};

// The full values of each message of one reading of a packet.
class FullNameReader {
 public:
  static constexpr int kMaxKludgeBlocks = 4;

  // Reads HEADERS.DAT at once. Requires: input outlives the reader.
  explicit FullNameReader(FullNameInput& input);

  // The values of the message whose header is at this block (counted from
  // 1); each one the packet carries no full value for is its header field.
  void read(const MessageHeader& header, uint64_t block, FullValues& values);
  // A message that is read but not counted (before the /S date): its
  // section counts as used.
  void pass_over(uint64_t block);

  // HEADERS.DAT's unusable sections so far (those not taken count once
  // every header has been read), and whether it was longer than read.
  int64_t unusable_sections() const { return headers_ ? headers_->unusable_sections() : 0; }
  bool headers_dat_cut() const { return headers_ && headers_->cut(); }

 private:
  FullNameInput& input_;
  std::unique_ptr<HeadersDat> headers_;
  std::string text_;
};

}  // namespace brental
