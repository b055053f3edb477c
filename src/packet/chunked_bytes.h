// Memory that grows in fixed-size pieces, for what a packet keeps in
// memory (header records, names): growing never copies what is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace brental {

// More headers or names than the store's 32-bit numbers can tell apart:
// the packet is too big to keep, which is no shortage of memory.
class PacketTooBig : public std::length_error {
 public:
  using std::length_error::length_error;
};

// Fixed-size pieces that never move once written: growing never copies
// what is kept, so memory stays at what is used.
class ChunkedBytes {
 public:
  static constexpr size_t kChunkSize = size_t{1} << 20;

  // Room for n contiguous bytes (n <= kChunkSize) at the returned offset;
  // a piece that would straddle two chunks starts the next one.
  uint64_t reserve(size_t n);
  char* at(uint64_t offset) { return chunks_[offset >> kShift].get() + (offset & kMask); }
  const char* at(uint64_t offset) const {
    return chunks_[offset >> kShift].get() + (offset & kMask);
  }
  uint64_t size() const { return size_; }

  // Where the item with this index lies when every item reserved is
  // item_size bytes: as many items fill a chunk as fit whole.
  static uint64_t offset_of_item(uint64_t index, size_t item_size) {
    const uint64_t per_chunk = kChunkSize / item_size;
    return ((index / per_chunk) << kShift) + (index % per_chunk) * item_size;
  }

 private:
  static constexpr unsigned kShift = 20;
  static constexpr uint64_t kMask = kChunkSize - 1;
  std::vector<std::unique_ptr<char[]>> chunks_;
  uint64_t size_ = 0;
};

}  // namespace brental
