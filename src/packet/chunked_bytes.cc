#include "packet/chunked_bytes.h"

namespace brental {

uint64_t ChunkedBytes::reserve(size_t n) {
  const uint64_t room = uint64_t{chunks_.size()} << kShift;
  if (size_ + n > room) {
    size_ = room;
    // Not zero-filled: only what is written is ever read.
    chunks_.emplace_back(new char[kChunkSize]);
  }
  const uint64_t offset = size_;
  size_ += n;
  return offset;
}

}  // namespace brental
