// Block numbers of index records: only whole numbers within MESSAGES.DAT
// count, and the integer reading agrees with the float reading everywhere.
#include "packet/message_header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace brental {
namespace {

// The reference reading of an MBF single, as an IEEE single: the exponent
// biases differ by 2, so the value is the same for every exponent byte from
// 3 up.
float mbf_to_float(const uint8_t bytes[4]) {
  const uint32_t exponent = static_cast<uint8_t>(bytes[3] - 2);
  const uint32_t bits = (static_cast<uint32_t>(bytes[2] & 0x80) << 24) | (exponent << 23) |
                        (static_cast<uint32_t>(bytes[2] & 0x7F) << 16) |
                        (static_cast<uint32_t>(bytes[1]) << 8) | bytes[0];
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string hex(const uint8_t bytes[4]) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

IndexRecord record_of(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  IndexRecord record{};
  record.block[0] = b0;
  record.block[1] = b1;
  record.block[2] = b2;
  record.block[3] = b3;
  record.conference = 0;
  return record;
}

TEST(MbfToFloat, KnownValues) {
  struct Case {
    uint8_t bytes[4];
    float value;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x81}, 1.0f},
      {{0x00, 0x00, 0x00, 0x82}, 2.0f},
      {{0x00, 0x00, 0x40, 0x82}, 3.0f},
      {{0x00, 0x00, 0x20, 0x83}, 5.0f},
      {{0x00, 0x00, 0x48, 0x87}, 100.0f},
      {{0x00, 0x00, 0x80, 0x82}, -2.0f},  // sign bit in byte 2
      {{0x00, 0x00, 0x00, 0x80}, 0.5f},
      {{0x00, 0x00, 0x20, 0x82}, 2.5f},
      {{0x01, 0x00, 0x00, 0x98}, 8388609.0f},              // the lowest mantissa byte counts
      {{0x00, 0x01, 0x00, 0x90}, 32769.0f},                // and the middle one
      {{0x00, 0x00, 0x00, 0x03}, std::ldexp(1.0f, -126)},  // lowest exponent with a plain value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mbf_to_float(c.bytes), c.value) << hex(c.bytes);
  }
}

TEST(BlockNumberOf, OnlyWholeNumbersWithinTheFile) {
  constexpr uint64_t kBlocks = 100;  // MESSAGES.DAT of 100 blocks
  struct Case {
    IndexRecord record;
    uint64_t block;
  } cases[] = {
      {record_of(0x00, 0x00, 0x00, 0x81), 1},    // the packet's own header block
      {record_of(0x00, 0x00, 0x00, 0x82), 2},    // the first message header
      {record_of(0x00, 0x00, 0x40, 0x82), 3},    // a mantissa bit in byte 2
      {record_of(0x00, 0x00, 0x48, 0x87), 100},  // the last block of the file
      {record_of(0x00, 0x00, 0x4A, 0x87), 0},    // 101: beyond the end
      {record_of(0x00, 0x00, 0x00, 0x00), 0},    // zero
      {record_of(0xFF, 0xFF, 0x7F, 0x00), 0},    // exponent byte 0 with a mantissa
      {record_of(0x00, 0x00, 0x00, 0x01), 0},    // exponent 1: would be infinity as IEEE
      {record_of(0x00, 0x00, 0x40, 0x01), 0},    // exponent 1 with a mantissa: NaN as IEEE
      {record_of(0xFF, 0xFF, 0x7F, 0x02), 0},    // exponent 2: a subnormal as IEEE
      {record_of(0x00, 0x00, 0x80, 0x82), 0},    // -2
      {record_of(0x00, 0x00, 0x80, 0x81), 0},    // -1
      {record_of(0x00, 0x00, 0x20, 0x82), 0},    // 2.5
      {record_of(0x00, 0x00, 0x00, 0x80), 0},    // 0.5
      {record_of(0x01, 0x00, 0x48, 0x87), 0},    // 100 and a little: a fraction
      {record_of(0x00, 0x00, 0x00, 0xA0), 0},    // 2^31
      {record_of(0x00, 0x00, 0x00, 0xFF), 0},    // 2^126
      {record_of(0xFF, 0xFF, 0xFF, 0xFF), 0},    // the most negative value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(block_number_of(c.record, kBlocks), c.block) << hex(c.record.block);
  }
}

TEST(BlockNumberOf, ConferenceByteHasNoEffect) {
  IndexRecord record = record_of(0x00, 0x00, 0x40, 0x82);
  for (int conference : {0, 5, 255}) {
    record.conference = static_cast<uint8_t>(conference);
    EXPECT_EQ(block_number_of(record, 10), 3u) << "conference byte " << conference;
  }
}

TEST(BlockNumberOf, EmptyMessagesFileHasNoBlocks) {
  EXPECT_EQ(block_number_of(record_of(0x00, 0x00, 0x00, 0x81), 0), 0u);
}

// The block number is read with integers; it must be the whole number the
// MBF single holds, by the float reading, for every record.
TEST(BlockNumberOf, AgreesWithTheFloatReading) {
  const auto by_float = [](const IndexRecord& record, uint64_t max_block) -> uint64_t {
    if (record.block[3] < 3) return 0;
    const double value = mbf_to_float(record.block);
    if (!(value >= 1.0) || !(value <= static_cast<double>(max_block))) return 0;
    return std::floor(value) == value ? static_cast<uint64_t>(value) : 0;
  };
  uint64_t seed = 7;
  for (int i = 0; i < 2000000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    IndexRecord record =
        record_of(static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 32),
                  static_cast<uint8_t>(seed >> 40), static_cast<uint8_t>(seed >> 56));
    // Most random exponents give no block at all: keep half of them near
    // the whole numbers a file can hold.
    if (i % 2 == 0) record.block[3] = static_cast<uint8_t>(129 + (seed >> 16) % 28);
    // Small values with few mantissa bits, which are whole numbers.
    if (i % 4 == 1) record.block[0] = record.block[1] = 0;
    for (uint64_t max_block : {uint64_t{0}, uint64_t{1000}, uint64_t{1} << 24, uint64_t{1} << 40}) {
      ASSERT_EQ(block_number_of(record, max_block), by_float(record, max_block))
          << hex(record.block) << " within " << max_block;
    }
  }
}

// The header's own fields: its length in blocks and its conference, each
// read by one rule for every reader.
TEST(HeaderFields, BlockCountAndConference) {
  struct Case {
    const char* blocks;        // the six bytes at 116
    const char conference[2];  // the two bytes at 123
    uint64_t block_count;
    uint16_t conference_number;
  } cases[] = {
      {"3     ", {5, 0}, 3, 5},             // left-justified, two-byte conference
      {"    12", {7, ' '}, 12, 7},          // right-justified; one byte padded with a blank
      {"  42  ", {0, 1}, 42, 256},          // blanks on both sides; high byte counts
      {"1\0\0\0\0\0", {' ', ' '}, 1, ' '},  // NUL padding; a blank low byte stays
      {"      ", {0, 0}, 0, 0},             // no digits: no header
      {"3 4   ", {0, 0}, 0, 0},             // two numbers
      {"3x    ", {0, 0}, 0, 0},             // no number at all
      {"999999", {0, 0}, 999999, 0},        // the widest
  };
  for (const Case& c : cases) {
    char block[kHeaderSize];
    std::memset(block, ' ', sizeof block);
    std::memcpy(block + MessageHeader::kBlocks, c.blocks, MessageHeader::kBlocksWidth);
    std::memcpy(block + MessageHeader::kConference, c.conference, 2);
    EXPECT_EQ(block_count_of(block), c.block_count) << '"' << c.blocks << '"';
    EXPECT_EQ(conference_of(block), c.conference_number) << '"' << c.blocks << '"';
  }
}

// The number and the reference: each decimal, blanks around it; none is 0.
TEST(HeaderFields, NumberAndReference) {
  const struct {
    const char* field;  // the 8 bytes of the reference; the number takes the first 7
    uint32_t number, reference;
  } cases[] = {
      {"1       ", 1, 1},
      {"   42   ", 42, 42},
      {"9999999 ", 9999999, 9999999},
      {"99999999", 9999999, 99999999},  // the number holds seven of them
      {"       7", 0, 7},               // likewise its last byte
      {"12\0\0\0\0\0\0", 12, 12},       // NUL padding
      // None: blank, 0, or anything but digits.
      {"        ", 0, 0},
      {"0       ", 0, 0},
      {"12a     ", 0, 0},
      {"-5      ", 0, 0},
      {"1 2     ", 0, 0},
      {"+3      ", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    MessageHeader header{};
    std::memcpy(header.bytes + MessageHeader::kNumber, c.field, MessageHeader::kNumberWidth);
    std::memcpy(header.bytes + MessageHeader::kReference, c.field, MessageHeader::kReferenceWidth);
    EXPECT_EQ(message_number_of(header.bytes), c.number);
    EXPECT_EQ(reference_of(header.bytes), c.reference);
  }
}

// The three decimal fields, each read in one pass, against a plain reading
// of what they may hold, over fields of the bytes that matter: blanks,
// NULs, digits and a few that are none.
TEST(HeaderFields, DecimalFieldsAgreeWithAPlainReading) {
  // Blanks (leading NULs too, where nul_leads) before the digits, blanks or
  // NULs after them, nothing else.
  const auto plain = [](const char* field, size_t width, bool nul_leads) -> uint64_t {
    size_t i = 0;
    while (i < width && (field[i] == ' ' || (nul_leads && field[i] == '\0'))) ++i;
    uint64_t number = 0;
    const size_t first = i;
    for (; i < width && field[i] >= '0' && field[i] <= '9'; ++i)
      number = number * 10 + (field[i] - '0');
    if (i == first) return 0;
    for (; i < width; ++i) {
      if (field[i] != ' ' && field[i] != '\0') return 0;
    }
    return number;
  };
  const char alphabet[] = {' ', ' ', ' ', '\0', '0',    '1',    '5',
                           '9', 'a', '/', ':',  '\xFF', '\xB0', 'P'};
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (int round = 0; round < 300000; ++round) {
    char block[kHeaderSize];
    std::memset(block, ' ', sizeof block);
    for (size_t k : {MessageHeader::kNumber, MessageHeader::kReference, MessageHeader::kBlocks}) {
      // Fewer odd bytes in most fields, so that numbers are common.
      const bool tidy = round % 3 != 0;
      for (size_t i = 0; i < 8; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const size_t pick = (seed >> 33) % (tidy ? 8 : sizeof alphabet);
        if (k + i < kHeaderSize) block[k + i] = alphabet[pick];
      }
    }
    const std::string shown(block + 1, 7);
    ASSERT_EQ(message_number_of(block), plain(block + MessageHeader::kNumber, 7, false))
        << '"' << shown << '"';
    ASSERT_EQ(reference_of(block), plain(block + MessageHeader::kReference, 8, false))
        << '"' << std::string(block + MessageHeader::kReference, 8) << '"';
    ASSERT_EQ(block_count_of(block), plain(block + MessageHeader::kBlocks, 6, true))
        << '"' << std::string(block + MessageHeader::kBlocks, 6) << '"';
  }
}

}  // namespace
}  // namespace brental
