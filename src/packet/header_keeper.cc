#include "packet/header_keeper.h"

#include <cstring>

namespace brental {

HeaderKeeper::HeaderKeeper(Env& env, HeaderStore& store)
    : env_(env), store_(store), batches_(kBatches) {
  for (Batch& batch : batches_) free_.push_back(&batch);
  keep_here_ = !second_thread_pays(env);
}

bool second_thread_pays(Env& env) {
  // Measured: with a processor to spare the keeping beside the inflating
  // takes a few per cent off the run; sharing one processor, the handing
  // over costs as much again (bench/RESULTS.md).
  return env.environment_variable(kThreadsVariable) != "1" && env.processors() >= 2;
}

HeaderKeeper::~HeaderKeeper() {
  stop(true);
}

void HeaderKeeper::stop(bool drop) {
  if (!worker_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drop) full_.clear();
    no_more_ = true;
  }
  changed_.notify_all();
  worker_->join();
  worker_.reset();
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
  if (!worker_ && !env_.start_thread([this] { run(); }, &worker_).ok()) {
    // No thread to be had: this batch is kept here, and so is every later
    // one.
    keep_here_ = true;
    keep(*filling_);
    return;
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
