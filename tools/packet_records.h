// The binary records of a packet: the 128-byte message header and the
// 5-byte index record with its Microsoft Binary Format block number.
#ifndef BRENTAL_TOOLS_PACKET_RECORDS_H_
#define BRENTAL_TOOLS_PACKET_RECORDS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/packet_plan.h"

namespace brental::tools {

inline constexpr size_t kBlockSize = 128;

// 128-byte header for one message: blank padded fields (the reference too), blank password,
// active flag 0xE1 at 122, conference number at 123..124 little-endian, logical number 0 at
// 125..126, blank tag-line flag at 127.
std::string build_header(const MessagePlan& m, int conference);

// 4-byte Microsoft Binary Format single, in file order. Exact for every finite float that MBF
// can hold (the mantissas have the same width); zero, and magnitudes below the MBF range, give
// 00 00 00 00; infinities, NaN and magnitudes above it give the largest MBF value of that sign.
std::string mbf_bytes(float value);

// One 5-byte index record: MBF block number + conference byte.
std::string index_record(float block, uint8_t conference_byte);

// Copies text into a fixed-width field, blank padded and cut to width.
void put_field(char* out, size_t width, std::string_view text);

// The same, written into the caller's 128 or 4 bytes.
void fill_header(const MessagePlan& m, int conference, char* out);
void fill_mbf(float value, char* out);

}  // namespace brental::tools

#endif  // BRENTAL_TOOLS_PACKET_RECORDS_H_
