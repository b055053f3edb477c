// Threads for PosixEnv: std::thread, started with every signal blocked,
// all sharing one heap; the processors a thread may run on.
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/env_posix.h"

namespace brental {
namespace {

class PosixThread : public Thread {
 public:
  explicit PosixThread(std::thread thread) : thread_(std::move(thread)) {}
  void join() override {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace

Status PosixEnv::start_thread(std::function<void()> work, std::unique_ptr<Thread>* thread) {
  thread->reset();
  // One heap for every thread, set before a second one first allocates:
  // what the reading thread lets go of (index files, the list of blocks
  // passed) is then used again by the thread that keeps and counts the
  // headers, where an arena of its own grew beside it (a peak 2.5 MB higher
  // at 500,000 messages; no slower, as the threads allocate seldom).
  static const bool one_heap = mallopt(M_ARENA_MAX, 1) == 1;
  (void)one_heap;
  // The new thread takes the mask of the one that starts it.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  Status started;
  try {
    *thread = std::make_unique<PosixThread>(std::thread(std::move(work)));
  } catch (const std::system_error& error) {
    started = Status::failed(error.code().value());
  } catch (const std::bad_alloc&) {
    started = Status::failed(ENOMEM);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

int PosixEnv::processors() {
  // The processors the process may run on (taskset, a container's share),
  // not all the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 1 ? static_cast<int>(online) : 1;
}

}  // namespace brental
