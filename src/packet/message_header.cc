#include "packet/message_header.h"

#include <bit>
#include <cstring>

namespace brental {
namespace {

// True when every byte of field[from, width) is a blank or a NUL.
// Requires: 8 bytes readable at field (every decimal field of a header
// starts 8 bytes or more before the block's end). A word at a time: a field's
// trailing blanks are most of its bytes.
template <size_t width>
bool blank_from(const char* field, size_t from) {
  static_assert(width <= 8);
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t word;
    std::memcpy(&word, field, sizeof word);
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    // A blank or a NUL is 0 here, and nothing else is.
    const uint64_t others = (word | kBlanks) ^ kBlanks;
    const uint64_t below_width = width == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1;
    const uint64_t from_on = from >= 8 ? 0 : ~uint64_t{0} << (8 * from);
    return (others & below_width & from_on) == 0;
  } else {
    for (size_t i = from; i < width; ++i) {
      if (field[i] != ' ' && field[i] != '\0') return false;
    }
    return true;
  }
}

// A decimal field of at most 8 digits: blanks before them (NULs too where
// nul_leads), blanks or NULs after; 0 for anything else. One pass over the
// digits, as every message reads three, and a blank field at one compare.
template <size_t width, bool nul_leads>
uint32_t decimal_field(const char* field) {
  if constexpr (width == 8) {
    static constexpr char kBlanks[] = "        ";
    if (std::memcmp(field, kBlanks, width) == 0) return 0;
  }
  size_t i = 0;
  while (i < width && (field[i] == ' ' || (nul_leads && field[i] == '\0'))) ++i;
  uint32_t number = 0;
  for (; i < width; ++i) {
    const auto digit = static_cast<uint32_t>(static_cast<unsigned char>(field[i]) - '0');
    if (digit > 9) break;
    number = number * 10 + digit;  // 8 digits at most: no overflow
  }
  return blank_from<width>(field, i) ? number : 0;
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
  const char* field = block + MessageHeader::kBlocks;
  if constexpr (std::endian::native == std::endian::little) {
    // Most messages are short: one digit and five blanks, seen at once.
    static_assert(MessageHeader::kBlocksWidth == 6);
    uint64_t word;
    std::memcpy(&word, field, sizeof word);  // the field and 2 bytes after it
    const auto digit = static_cast<unsigned char>(field[0] - '0');
    if (((word >> 8) & 0xFFFFFFFFFFull) == 0x2020202020ull && digit <= 9) return digit;
  }
  return decimal_field<MessageHeader::kBlocksWidth, true>(field);
}

uint32_t message_number_of(const char* block) {
  return message_number_of_field(block + MessageHeader::kNumber);
}

uint32_t message_number_of_field(const char* field) {
  return decimal_field<MessageHeader::kNumberWidth, false>(field);
}

uint32_t reference_of(const char* block) {
  return reference_of_field(block + MessageHeader::kReference);
}

uint32_t reference_of_field(const char* field) {
  return decimal_field<MessageHeader::kReferenceWidth, false>(field);
}

uint16_t conference_of(const char* block) {
  const auto low = static_cast<unsigned char>(block[MessageHeader::kConference]);
  const auto high = static_cast<unsigned char>(block[MessageHeader::kConference + 1]);
  return high == 0x20 ? low : static_cast<uint16_t>(low | high << 8);
}

}  // namespace brental
