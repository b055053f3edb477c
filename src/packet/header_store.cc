#include "packet/header_store.h"

#include <signal.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "util/field_key.h"

namespace brental {
namespace {

constexpr size_t kNameWidth = MessageHeader::kNameWidth;

uint32_t tag_of(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

uint64_t new_numbering() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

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

NamePool::NamePool() : numbering_(new_numbering()) { table_.assign(1024, Slot{}); }

uint32_t NamePool::append(const char* field) {
  // References are 31 bits: two billion names is far beyond any packet.
  if (names_in_table_ >= kUnlisted - 1) throw std::length_error("too many names");
  const auto reference = static_cast<uint32_t>(names_in_table_);
  // Each name takes the next 25 bytes, or starts the next chunk: where
  // offset_of finds it.
  std::memcpy(bytes_.at(bytes_.reserve(kNameWidth)), field, kNameWidth);
  return reference;
}

uint32_t NamePool::append_unlisted(const char* field) {
  size_t length = kNameWidth;
  while (length > 0 && field[length - 1] == ' ') --length;
  const uint64_t offset = unlisted_.reserve(1 + length);
  if (offset >= kUnlisted - 1 - kNameWidth) throw std::length_error("too many names");
  char* out = unlisted_.at(offset);
  out[0] = static_cast<char>(length);
  std::memcpy(out + 1, field, length);
  return static_cast<uint32_t>(offset) | kUnlisted;
}

void NamePool::grow_table() {
  std::vector<Slot> old(table_.size() * 2, Slot{});
  old.swap(table_);
  const size_t mask = table_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.reference_plus_1 == 0) continue;
    size_t i = FieldKey::of(bytes_.at(offset_of(slot.reference_plus_1 - 1))).hash() & mask;
    while (table_[i].reference_plus_1 != 0) i = (i + 1) & mask;
    table_[i] = slot;
  }
}

uint32_t NamePool::add(const char* field) {
  ++names_added_;
  const FieldKey key = FieldKey::of(field);
  const uint64_t hash = key.hash();
  const uint32_t tag = tag_of(hash);
  const size_t mask = table_.size() - 1;
  size_t i = hash & mask;
  for (; table_[i].reference_plus_1 != 0; i = (i + 1) & mask) {
    const uint32_t reference = table_[i].reference_plus_1 - 1;
    if (table_[i].tag == tag && FieldKey::of(bytes_.at(offset_of(reference))) == key) {
      return reference;
    }
  }
  if (table_grows_ && names_in_table_ >= kNamesBeforeCheck &&
      names_in_table_ * 2 > names_added_) {
    table_grows_ = false;
  }
  if (!table_grows_) return append_unlisted(field);
  const uint32_t reference = append(field);
  table_[i] = Slot{reference + 1, tag};
  if (++names_in_table_ * 4 > table_.size() * 3) grow_table();
  return reference;
}

uint32_t HeaderStore::add(const char* block) {
  if (count_ == UINT32_MAX) throw std::length_error("too many headers");
  char* record = records_.at(records_.reserve(kRecordSize));
  std::memcpy(record, block, kRawBytes);
  std::memcpy(record + kRawBytes, block + MessageHeader::kBlocks, MessageHeader::kBlocksWidth);
  const uint32_t names[3] = {names_.add(block + MessageHeader::kTo),
                             names_.add(block + MessageHeader::kFrom),
                             names_.add(block + MessageHeader::kSubject)};
  std::memcpy(record + kRawBytes + MessageHeader::kBlocksWidth, names, sizeof names);
  return count_++;
}

NameFieldNumbers HeaderStore::fill(uint32_t slot, MessageHeader& header) const {
  const char* record = records_.at(record_offset(slot));
  std::memcpy(header.bytes, record, kRawBytes);
  uint32_t names[3];
  std::memcpy(names, record + kRawBytes + MessageHeader::kBlocksWidth, sizeof names);
  names_.fill(names[0], header.bytes + MessageHeader::kTo);
  names_.fill(names[1], header.bytes + MessageHeader::kFrom);
  names_.fill(names[2], header.bytes + MessageHeader::kSubject);
  std::memset(header.bytes + MessageHeader::kSubject + kNameWidth, ' ',
              kHeaderSize - (MessageHeader::kSubject + kNameWidth));
  std::memcpy(header.bytes + MessageHeader::kBlocks, record + kRawBytes, MessageHeader::kBlocksWidth);
  return NameFieldNumbers{names_.number_of(names[0]), names_.number_of(names[1]),
                          names_.number_of(names[2])};
}

HeaderKeeper::HeaderKeeper(HeaderStore& store) : store_(store), batches_(kBatches) {
  for (Batch& batch : batches_) free_.push_back(&batch);
}

HeaderKeeper::~HeaderKeeper() { stop(true); }

void HeaderKeeper::stop(bool drop) {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drop) full_.clear();
    no_more_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void HeaderKeeper::keep(Batch& batch) {
  for (size_t i = 0; i < batch.count; ++i) store_.add(batch.bytes.get() + i * kHeaderSize);
  batch.count = 0;
}

void HeaderKeeper::add(const char* block) {
  if (filling_ == nullptr) take_free_batch();
  std::memcpy(filling_->bytes.get() + filling_->count * kHeaderSize, block, kHeaderSize);
  if (++filling_->count == kBatchBlocks) hand_over();
}

void HeaderKeeper::take_free_batch() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !free_.empty() || failure_ != nullptr; });
  if (failure_ != nullptr) std::rethrow_exception(failure_);
  filling_ = free_.front();
  free_.pop_front();
  if (!filling_->bytes) filling_->bytes.reset(new char[kBatchBlocks * kHeaderSize]);
}

void HeaderKeeper::hand_over() {
  if (keep_here_) {
    keep(*filling_);
    return;
  }
  if (!worker_.joinable()) {
    // Signals stay with the thread that acts on them: the new thread starts
    // with every signal blocked.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      worker_ = std::thread([this] { run(); });
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      // No thread to be had: this batch is kept here, and so is every
      // later one.
      keep_here_ = true;
      keep(*filling_);
      return;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(filling_);
  }
  filling_ = nullptr;
  changed_.notify_all();
}

void HeaderKeeper::run() {
  for (;;) {
    Batch* batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !full_.empty() || no_more_; });
      if (full_.empty()) return;
      batch = full_.front();
      full_.pop_front();
    }
    try {
      keep(*batch);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = std::current_exception();
      full_.clear();
      changed_.notify_all();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      free_.push_back(batch);
    }
    changed_.notify_all();
  }
}

void HeaderKeeper::finish() {
  stop(false);
  if (failure_ != nullptr) std::rethrow_exception(failure_);
  if (filling_ != nullptr) {
    keep(*filling_);
    free_.push_back(filling_);
    filling_ = nullptr;
  }
}

}  // namespace brental
