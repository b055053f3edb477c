#include "packet/message_header.h"

#include <cstring>

namespace brental {
namespace {

// A decimal field of at most 9 digits: blanks before them, blanks or NULs
// after; 0 for anything else. One pass, as every message reads two, and a
// blank reference (an original's) at one compare.
template <size_t width>
uint32_t decimal_field(const char* field) {
  if constexpr (width == 8) {
    static constexpr char kBlanks[] = "        ";
    if (std::memcmp(field, kBlanks, width) == 0) return 0;
  }
  size_t i = 0;
  while (i < width && field[i] == ' ') ++i;
  uint32_t number = 0;
  for (; i < width; ++i) {
    const auto digit = static_cast<uint32_t>(static_cast<unsigned char>(field[i]) - '0');
    if (digit > 9) break;
    number = number * 10 + digit;  // 8 digits at most: no overflow
  }
  for (; i < width; ++i) {
    if (field[i] != ' ' && field[i] != '\0') return 0;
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
  // Digits, blank (or NUL) padded on either side; nothing else. One pass:
  // every message's header is read by it.
  const char* field = block + MessageHeader::kBlocks;
  constexpr size_t kWidth = MessageHeader::kBlocksWidth;
  size_t i = 0;
  while (i < kWidth && (field[i] == ' ' || field[i] == '\0')) ++i;
  const size_t first_digit = i;
  uint64_t count = 0;
  for (; i < kWidth; ++i) {
    const auto digit = static_cast<uint64_t>(static_cast<unsigned char>(field[i]) - '0');
    if (digit > 9) break;
    count = count * 10 + digit;
  }
  if (i == first_digit) return 0;
  for (; i < kWidth; ++i) {
    if (field[i] != ' ' && field[i] != '\0') return 0;
  }
  return count;
}

uint32_t message_number_of(const char* block) {
  return decimal_field<MessageHeader::kNumberWidth>(block + MessageHeader::kNumber);
}

uint32_t reference_of(const char* block) {
  return decimal_field<MessageHeader::kReferenceWidth>(block + MessageHeader::kReference);
}

uint16_t conference_of(const char* block) {
  const auto low = static_cast<unsigned char>(block[MessageHeader::kConference]);
  const auto high = static_cast<unsigned char>(block[MessageHeader::kConference + 1]);
  return high == 0x20 ? low : static_cast<uint16_t>(low | high << 8);
}

}  // namespace brental
