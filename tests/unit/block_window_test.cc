// Reading MESSAGES.DAT through the block window: the bytes are those of the
// file wherever they lie, a read past the end fails, a read in file order
// costs one read of the file per window, and a mapped file is never read.
#include "packet/block_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace brental {
namespace {

// A file in memory that counts its reads, mapped or not.
class CountingFile : public RandomAccessFile {
 public:
  CountingFile(std::string bytes, bool mapped) : bytes_(std::move(bytes)), mapped_(mapped) {}
  uint64_t size() const override { return bytes_.size(); }
  Status read_at(uint64_t offset, char* buffer, size_t n, size_t* count) override {
    ++reads;
    *count = offset >= bytes_.size() ? 0 : std::min<size_t>(n, bytes_.size() - offset);
    if (*count > 0) std::memcpy(buffer, bytes_.data() + offset, *count);
    return Status();
  }
  std::string_view mapped() const override {
    return mapped_ ? std::string_view(bytes_) : std::string_view();
  }
  int reads = 0;

 private:
  std::string bytes_;
  bool mapped_;
};

// Bytes that differ from block to block and within one.
std::string file_bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 128) & 0xFF);
  return bytes;
}

TEST(BlockWindow, BytesWhereverTheyLieAndNothingPastTheEnd) {
  const size_t size = 2 * BlockWindow::kWindowSize + 300;
  const std::string bytes = file_bytes(size);
  for (bool mapped : {false, true}) {
    SCOPED_TRACE(mapped ? "mapped" : "read");
    CountingFile file(bytes, mapped);
    BlockWindow window(file);
    char out[128];
    // In order, across the window's end, back to the start, at the very end.
    for (uint64_t offset :
         {uint64_t{0}, uint64_t{128}, uint64_t{BlockWindow::kWindowSize - 64}, uint64_t{5},
          uint64_t{size - 128}, uint64_t{BlockWindow::kWindowSize}}) {
      ASSERT_TRUE(window.read(offset, out, sizeof out)) << offset;
      EXPECT_EQ(std::string(out, sizeof out), bytes.substr(offset, sizeof out)) << offset;
    }
    EXPECT_FALSE(window.read(size - 127, out, sizeof out));  // one byte short
    EXPECT_FALSE(window.read(size, out, 1));
    EXPECT_EQ(window.view(UINT64_MAX - 10, 128), nullptr);  // no wrap-around
    EXPECT_NE(window.view(size - 1, 1), nullptr);
    if (mapped) {
      EXPECT_EQ(file.reads, 0);
    }
  }
}

TEST(BlockWindow, FileOrderCostsOneReadPerWindow) {
  const size_t size = 3 * BlockWindow::kWindowSize;
  CountingFile file(file_bytes(size), false);
  BlockWindow window(file);
  char out[128];
  for (uint64_t offset = 0; offset + sizeof out <= size; offset += sizeof out) {
    ASSERT_TRUE(window.read(offset, out, sizeof out)) << offset;
  }
  EXPECT_EQ(file.reads, 3);
  // Far behind the window: that header alone, and the window reads on
  // from there once it moves forward again.
  file.reads = 0;
  ASSERT_TRUE(window.read(128, out, sizeof out));
  ASSERT_TRUE(window.read(256, out, sizeof out));
  EXPECT_EQ(file.reads, 2);
}

}  // namespace
}  // namespace brental
