#include "packet/message_header.h"

namespace brental {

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

}  // namespace brental
