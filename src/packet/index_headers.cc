#include "packet/index_headers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "util/fatal_error.h"

namespace brental {

bool IndexReader::at_end() {
  if (length_ - position_ >= kIndexRecordSize) return false;
  // Keep a partial record and read on behind it.
  const size_t left = length_ - position_;
  std::memmove(buffer_, buffer_ + position_, left);
  position_ = 0;
  length_ = left;
  while (length_ < kIndexRecordSize) {
    size_t got = 0;
    const Status read = file_->read(buffer_ + length_, sizeof buffer_ - length_, &got);
    if (!read.ok()) throw read_failure(file_name_, read);
    if (got == 0) return true;
    length_ += got;
  }
  return false;
}

IndexRecord IndexReader::next() {
  IndexRecord record;
  std::memcpy(record.block, buffer_ + position_, 4);
  record.conference = static_cast<uint8_t>(buffer_[position_ + 4]);
  position_ += kIndexRecordSize;
  return record;
}

bool IndexHeaderSource::next(MessageHeader& header) {
  while (!index_.at_end()) {
    const uint64_t block = block_number_of(index_.next(), message_blocks_);
    if (block != 0 && messages_.read((block - 1) * kHeaderSize, header.bytes, kHeaderSize)) {
      block_ = block;
      return true;
    }
    ++damaged_;
  }
  return false;
}

std::unique_ptr<HeaderSource> IndexFileHeaders::open_conference(int number) {
  char padded[16], bare[16];
  std::snprintf(padded, sizeof padded, "%03d.NDX", number);
  std::snprintf(bare, sizeof bare, "%d.NDX", number);
  for (const char* index_name : {padded, bare}) {
    const std::string path = files_.path_of(index_name);
    if (path.empty()) continue;
    std::unique_ptr<SequentialFile> file;
    if (env_.open_sequential(path, &file).ok()) {
      return std::make_unique<IndexHeaderSource>(std::move(file), path, messages_, message_blocks_);
    }
  }
  return nullptr;
}

bool is_numbered_index_name(std::string_view name) {
  if (name.size() < 5 || name.substr(name.size() - 4) != ".NDX") return false;
  const size_t dot = name.size() - 4;
  // A negative conference number gives a name like "-05.NDX".
  const size_t first = name[0] == '-' ? 1 : 0;
  return first < dot && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(first),
                                    name.begin() + static_cast<std::ptrdiff_t>(dot),
                                    [](char c) { return c >= '0' && c <= '9'; });
}

bool has_numbered_index_files(const ScratchFiles& files) {
  const std::vector<std::string> names = files.upper_names();
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& name) { return is_numbered_index_name(name); });
}

}  // namespace brental
