// Threads started through PosixEnv: the work runs, and the thread starts
// with every signal blocked, so that Ctrl-C and the rest reach the thread
// that acts on them.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>

#include "platform/env_posix.h"
#include "support/mem_env.h"

namespace brental {
namespace {

TEST(StartThread, RunsTheWorkWithEverySignalBlocked) {
  PosixEnv env;
  bool ran = false;
  sigset_t mask;
  sigemptyset(&mask);
  std::unique_ptr<Thread> thread;
  ASSERT_TRUE(env.start_thread(
                     [&] {
                       pthread_sigmask(SIG_BLOCK, nullptr, &mask);
                       ran = true;
                     },
                     &thread)
                  .ok());
  thread->join();
  EXPECT_TRUE(ran);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD}) {
    EXPECT_EQ(sigismember(&mask, signal_number), 1) << signal_number;
  }
  // The starting thread keeps its own mask.
  sigset_t own;
  pthread_sigmask(SIG_BLOCK, nullptr, &own);
  EXPECT_EQ(sigismember(&own, SIGINT), 0);
}

TEST(StartThread, AnEnvWithoutThreadsSaysSo) {
  testing::MemEnv env;
  std::unique_ptr<Thread> thread;
  EXPECT_FALSE(env.start_thread([] {}, &thread).ok());
  EXPECT_FALSE(thread);
}

}  // namespace
}  // namespace brental
