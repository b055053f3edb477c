#include "packet/block_window.h"

#include <algorithm>
#include <cstring>

#include "util/fatal_error.h"

namespace brental {

const char* BlockWindow::view(uint64_t offset, size_t n) {
  // A mapped file is read where it lies.
  const std::string_view mapped = file_.mapped();
  if (!mapped.empty()) {
    return offset <= mapped.size() && n <= mapped.size() - offset ? mapped.data() + offset
                                                                  : nullptr;
  }
  if (offset >= start_ && offset - start_ + n <= length_) return buffer_.get() + (offset - start_);
  // Forward within reach of the window: read the next large piece from
  // here. Anywhere else: only what is asked for.
  const uint64_t end = start_ + length_;
  const bool onward = length_ == 0 || (offset >= start_ && offset - end < kWindowSize);
  const uint64_t left = offset < file_.size() ? file_.size() - offset : 0;
  const size_t wanted =
      onward ? static_cast<size_t>(std::min<uint64_t>(kWindowSize, std::max<uint64_t>(left, n)))
             : n;
  if (capacity_ < wanted) {
    buffer_.reset(new char[wanted]);
    capacity_ = wanted;
  }
  start_ = offset;
  const Status read = file_.read_at(offset, buffer_.get(), wanted, &length_);
  if (!read.ok()) throw read_failure(file_name_, read);
  return length_ >= n ? buffer_.get() : nullptr;
}

bool BlockWindow::read(uint64_t offset, char* out, size_t n) {
  const char* bytes = view(offset, n);
  if (bytes == nullptr) return false;
  std::memcpy(out, bytes, n);
  return true;
}

}  // namespace brental
