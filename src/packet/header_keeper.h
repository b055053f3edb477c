// Keeping the headers of a streamed MESSAGES.DAT beside the inflating of
// the archive.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "packet/header_store.h"
#include "packet/stream_watcher.h"
#include "util/env.h"

namespace brental {

// The environment variable that keeps a run on one thread: "1".
constexpr const char* kThreadsVariable = "BRENTAL_THREADS";
// Whether the headers are kept on a thread of their own: not with one
// processor to run on, nor when the environment asks for one thread.
bool second_thread_pays(Env& env);

// Keeps header blocks into a HeaderStore on a thread of its own, in the
// order they were added, so that the store's look-ups and first touches of
// memory run beside the inflating of the archive instead of after it. The
// blocks travel in a few fixed batches: memory stays bounded whatever the
// packet holds. A packet of fewer headers than one batch starts no thread,
// nor does a run without a second processor or with BRENTAL_THREADS=1 in
// its environment (second_thread_pays).
class HeaderKeeper {
 public:
  // watcher, where given, is told after each batch is kept (on the thread
  // that kept it). Requires: env and watcher outlive the keeper.
  HeaderKeeper(Env& env, HeaderStore& store, StreamWatcher* watcher = nullptr);
  // Stops the thread; headers not yet kept are dropped.
  ~HeaderKeeper();
  HeaderKeeper(const HeaderKeeper&) = delete;
  HeaderKeeper& operator=(const HeaderKeeper&) = delete;

  // Copies the 128-byte block to be kept. Throws what keeping an earlier
  // block threw (the store full, memory out).
  void add(const char* block);
  // Returns once every block added is in the store; throws as add does.
  void finish();

  static constexpr size_t kBatchBlocks = 512;
  static constexpr size_t kBatches = 4;

 private:
  struct Batch {
    std::unique_ptr<char[]> bytes;
    size_t count = 0;
  };

  void keep(Batch& batch);
  // The same, then the watcher told.
  void keep_and_tell(Batch& batch);
  void hand_over();
  void take_free_batch();
  void run();
  // Ends the thread once it has kept the batches handed over, or at once
  // with drop.
  void stop(bool drop);

  Env& env_;
  HeaderStore& store_;
  StreamWatcher* watcher_;
  std::vector<Batch> batches_;
  Batch* filling_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch*> full_, free_;  // guarded by mutex_
  bool no_more_ = false;            // guarded by mutex_
  std::exception_ptr failure_;      // guarded by mutex_
  std::unique_ptr<Thread> worker_;
  bool keep_here_ = false;  // one thread asked for, or none could be started
};

}  // namespace brental
