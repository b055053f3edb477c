// ISA-L's inflating of raw deflate data, fed and drained in pieces of any
// size, and the ZIP CRC-32, against golden bytes.
#include "packet/inflater.h"

#include <gtest/gtest.h>

#include <string>

#include "packet/archive_error.h"
#include "support/deflated_text.h"

namespace brental {
namespace {

const std::string kText = testing::deflated_text_plain();
const std::string kDeflated = testing::deflated_text();

// Inflates compressed, given in pieces of in bytes and drained in pieces
// of out bytes.
std::string inflated(Inflater& inflater, const std::string& compressed, size_t in, size_t out) {
  std::string result, buffer(out, '\0');
  size_t given = 0;
  while (!inflater.finished()) {
    const size_t made = inflater.inflate(buffer.data(), buffer.size());
    result.append(buffer.data(), made);
    if (made > 0 || inflater.finished()) continue;
    if (given == compressed.size()) break;  // cut short
    const size_t piece = std::min(in, compressed.size() - given);
    inflater.give(std::string_view(compressed).substr(given, piece));
    given += piece;
  }
  return result;
}

TEST(Inflater, InflatesWhateverThePieces) {
  const struct {
    size_t in, out;
  } cases[] = {
      {55, 4096},  // all at once
      {1, 4096},   // the input byte by byte
      {55, 1},     // the output byte by byte
      {3, 7},      // both in odd pieces
  };
  Inflater inflater;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "in " << c.in << ", out " << c.out);
    inflater.reset();
    EXPECT_EQ(inflated(inflater, kDeflated, c.in, c.out), kText);
    EXPECT_TRUE(inflater.finished());
    EXPECT_EQ(inflater.inflate(nullptr, 0), 0u);
  }
}

TEST(Inflater, DataCutShortNeverFinishes) {
  Inflater inflater;
  const std::string text = inflated(inflater, kDeflated.substr(0, 30), 30, 4096);
  EXPECT_FALSE(inflater.finished());
  EXPECT_EQ(text, kText.substr(0, text.size()));
}

TEST(Inflater, DamagedDataIsAnArchiveError) {
  // Block type 3 does not exist.
  Inflater inflater;
  EXPECT_THROW(inflated(inflater, std::string("\xff\xff\xff\xff", 4), 4, 4096), ArchiveError);
}

TEST(ZipCrc32, TheCheckValueWholeAndInPieces) {
  // The CRC-32 check value of ZIP and gzip.
  EXPECT_EQ(zip_crc32(0, "123456789"), 0xCBF43926u);
  EXPECT_EQ(zip_crc32(zip_crc32(0, "1234"), "56789"), 0xCBF43926u);
  EXPECT_EQ(zip_crc32(0, ""), 0u);
  EXPECT_EQ(zip_crc32(0, kText), 0x8CF3081Fu);
}

}  // namespace
}  // namespace brental
