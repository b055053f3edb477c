#include "packet/message_header.h"

#include <string_view>

namespace brental {
namespace {

// A decimal field of at most 9 digits, blanks (or NULs) around it; 0 for
// anything else.
uint32_t decimal_field(const char* field, size_t width) {
  std::string_view text(field, width);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  uint32_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<uint32_t>(c - '0');  // 8 digits at most: no overflow
  }
  return number;
}

}  // namespace

uint64_t block_number_of(const IndexRecord& record, uint64_t max_block) {
  // Read as integers, which is what the float's whole numbers are: the
  // value is 1.mantissa times 2 to the power of (exponent - 129).
  const uint32_t exponent = record.block[3];
  if (exponent < 129 || (record.block[2] & 0x80) != 0) return 0;  // below 1, or negative
  const uint64_t mantissa = 0x800000u | (static_cast<uint64_t>(record.block[2] & 0x7F) << 16) |
                            (static_cast<uint64_t>(record.block[1]) << 8) | record.block[0];
  const uint32_t shift = exponent - 129;
  uint64_t value;
  if (shift <= 23) {
    const uint64_t fraction_bits = mantissa & ((uint64_t{1} << (23 - shift)) - 1);
    if (fraction_bits != 0) return 0;  // no whole number
    value = mantissa >> (23 - shift);
  } else {
    if (shift - 23 >= 40) return 0;  // beyond any file
    value = mantissa << (shift - 23);
  }
  return value <= max_block ? value : 0;
}

uint64_t block_count_of(const char* block) {
  // Digits, blank padded on either side; nothing else.
  uint64_t count = 0;
  bool digits = false, ended = false;
  for (size_t i = 0; i < MessageHeader::kBlocksWidth; ++i) {
    const char c = block[MessageHeader::kBlocks + i];
    if (c >= '0' && c <= '9' && !ended) {
      count = count * 10 + static_cast<uint64_t>(c - '0');
      digits = true;
    } else if (c == ' ' || c == '\0') {
      ended = digits;
    } else {
      return 0;
    }
  }
  return digits ? count : 0;
}

uint32_t message_number_of(const MessageHeader& header) {
  return decimal_field(header.field(MessageHeader::kNumber), MessageHeader::kNumberWidth);
}

uint32_t reference_of(const MessageHeader& header) {
  return decimal_field(header.field(MessageHeader::kReference), MessageHeader::kReferenceWidth);
}

uint16_t conference_of(const char* block) {
  const auto low = static_cast<unsigned char>(block[MessageHeader::kConference]);
  const auto high = static_cast<unsigned char>(block[MessageHeader::kConference + 1]);
  return high == 0x20 ? low : static_cast<uint16_t>(low | high << 8);
}

}  // namespace brental
