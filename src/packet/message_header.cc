#include "packet/message_header.h"

#include <cmath>
#include <cstring>

namespace brental {

float mbf_to_float(const uint8_t bytes[4]) {
  const uint32_t exponent = static_cast<uint8_t>(bytes[3] - 2);
  const uint32_t bits = (static_cast<uint32_t>(bytes[2] & 0x80) << 24) | (exponent << 23) |
                        (static_cast<uint32_t>(bytes[2] & 0x7F) << 16) |
                        (static_cast<uint32_t>(bytes[1]) << 8) | bytes[0];
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint64_t block_number_of(const IndexRecord& record, uint64_t max_block) {
  if (record.block[3] < 3) return 0;
  const float value = mbf_to_float(record.block);
  // The comparisons also refuse NaN.
  if (!(value >= 1.0f) || !(static_cast<double>(value) <= static_cast<double>(max_block))) {
    return 0;
  }
  if (std::floor(value) != value) return 0;
  return static_cast<uint64_t>(value);
}

}  // namespace brental
