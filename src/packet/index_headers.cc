#include "packet/index_headers.h"

#include <cstdio>
#include <cstring>

namespace brental {

bool IndexReader::at_end() {
  if (length_ - position_ >= kIndexRecordSize) return false;
  // Keep a partial record and read on behind it.
  const size_t left = length_ - position_;
  std::memmove(buffer_, buffer_ + position_, left);
  position_ = 0;
  length_ = left;
  while (length_ < kIndexRecordSize) {
    const size_t got = file_->read(buffer_ + length_, sizeof buffer_ - length_);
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

IndexHeaderSource::IndexHeaderSource(std::unique_ptr<SequentialFile> index,
                                     RandomAccessFile& messages)
    : index_(std::move(index)),
      messages_(messages),
      message_blocks_(messages.size() / kHeaderSize) {}

bool IndexHeaderSource::next(MessageHeader& header) {
  while (!index_.at_end()) {
    const uint64_t block = block_number_of(index_.next(), message_blocks_);
    if (block != 0 &&
        messages_.read_at((block - 1) * kHeaderSize, header.bytes, kHeaderSize) == kHeaderSize) {
      return true;
    }
    ++damaged_;
  }
  return false;
}

std::unique_ptr<HeaderSource> IndexFileHeaders::open_conference(int number) {
  char index_name[16];
  std::snprintf(index_name, sizeof index_name, "%03d.NDX", number);
  const std::string path = files_.path_of(index_name);
  if (path.empty()) return nullptr;
  std::unique_ptr<SequentialFile> file = env_.open_sequential(path);
  if (!file) return nullptr;
  return std::make_unique<IndexHeaderSource>(std::move(file), messages_);
}

}  // namespace brental
