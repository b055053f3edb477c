#include "tools/packet_records.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace brental::tools {

// Copies text into a fixed-width field, blank padded and cut to width.
void put_field(char* out, size_t width, std::string_view text) {
  const size_t n = std::min(width, text.size());
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', width - n);
}

void fill_header(const MessagePlan& m, int conference, char* out) {
  std::memset(out, ' ', kBlockSize);
  out[0] = m.status;
  put_field(out + 1, 7, m.number);
  put_field(out + 8, 8, m.date);
  put_field(out + 16, 5, m.time);
  put_field(out + 21, 25, m.to);
  put_field(out + 46, 25, m.from);
  put_field(out + 71, 25, m.subject);
  // The password (96..107) stays blank.
  put_field(out + 108, 8, m.reference);
  char blocks[16];
  const int len = std::snprintf(blocks, sizeof blocks, "%d", 1 + std::max(0, m.text_blocks));
  put_field(out + 116, 6, std::string_view(blocks, static_cast<size_t>(len)));
  out[122] = static_cast<char>(0xE1);
  const auto conf = static_cast<uint16_t>(conference);
  out[123] = static_cast<char>(conf & 0xFF);
  out[124] = static_cast<char>(conf >> 8);
  out[125] = 0;
  out[126] = 0;
  out[127] = ' ';
}

void fill_mbf(float value, char* out) {
  const auto bits = std::bit_cast<uint32_t>(value);
  const uint32_t sign = bits >> 31;
  const uint32_t exponent = (bits >> 23) & 0xFF;
  uint32_t mantissa = bits & 0x7FFFFF;
  uint32_t mbf_exponent = 0;
  if (exponent == 0xFF) {
    mbf_exponent = 0x100;  // infinity or NaN: saturate below
  } else if (exponent != 0) {
    mbf_exponent = exponent + 2;  // biases 127 and 129
  } else if (mantissa != 0) {
    // A subnormal float, m * 2^-149: normalise it; MBF reaches down to 2^-128.
    const int top = std::bit_width(mantissa) - 1;
    if (top >= 21) {
      mbf_exponent = static_cast<uint32_t>(top - 20);
      mantissa = (mantissa << (23 - top)) & 0x7FFFFF;
    }
  }
  if (mbf_exponent == 0) {
    std::memset(out, 0, 4);
    return;
  }
  if (mbf_exponent > 0xFF) {
    mbf_exponent = 0xFF;
    mantissa = 0x7FFFFF;
  }
  out[0] = static_cast<char>(mantissa & 0xFF);
  out[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  out[2] = static_cast<char>((sign << 7) | (mantissa >> 16));
  out[3] = static_cast<char>(mbf_exponent);
}

std::string build_header(const MessagePlan& m, int conference) {
  std::string header(kBlockSize, ' ');
  fill_header(m, conference, header.data());
  return header;
}

std::string mbf_bytes(float value) {
  std::string bytes(4, '\0');
  fill_mbf(value, bytes.data());
  return bytes;
}

std::string index_record(float block, uint8_t conference_byte) {
  std::string record = mbf_bytes(block);
  record.push_back(static_cast<char>(conference_byte));
  return record;
}

}  // namespace brental::tools
