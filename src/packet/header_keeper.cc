#include "packet/header_keeper.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brental {
namespace {

// Copies a block into a batch that another thread reads next. Where the
// processor has them, the stores bypass the cache: the batch's lines were
// last read on the other thread's processor, and taking them back for each
// write cost the inflating thread more than the copy itself
// (bench/RESULTS.md). Requires: to is 16-byte aligned.
void copy_for_other_thread(char* to, const char* block) {
#if defined(__SSE2__)
  // The batches come from new, whose blocks are aligned at least so.
  static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16 && kHeaderSize % 16 == 0);
  for (size_t i = 0; i < kHeaderSize; i += 16) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i)));
  }
#else
  std::memcpy(to, block, kHeaderSize);
#endif
}

// Makes the copies above seen by the thread that takes the batch next: the
// mutex orders ordinary stores only.
void publish_copies() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

HeaderKeeper::HeaderKeeper(Env& env, HeaderStore& store, StreamWatcher* watcher)
    : env_(env), store_(store), watcher_(watcher), batches_(kBatches) {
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

void HeaderKeeper::keep_and_tell(Batch& batch) {
  const size_t count = batch.count;
  keep(batch);
  if (watcher_ != nullptr) watcher_->headers_kept(store_.size(), batch.bytes.get(), count);
}

void HeaderKeeper::add(const char* block) {
  if (filling_ == nullptr) take_free_batch();
  char* to = filling_->bytes.get() + filling_->count * kHeaderSize;
  if (keep_here_) {
    std::memcpy(to, block, kHeaderSize);
  } else {
    copy_for_other_thread(to, block);
  }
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
    keep_and_tell(*filling_);
    return;
  }
  if (!worker_ && !env_.start_thread([this] { run(); }, &worker_).ok()) {
    // No thread to be had: this batch is kept here, and so is every later
    // one.
    keep_here_ = true;
    keep_and_tell(*filling_);
    return;
  }
  publish_copies();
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
      keep_and_tell(*batch);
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
