// The test runners leave nothing running: a program that the built brental
// starts and that would outlive it (an archiver's helper that ignores
// hang-ups, as nohup makes it) is gone once the run is over, whether the
// run ended by itself or the test let go of it half-way.
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/pipe_run.h"
#include "support/terminal_run.h"
#include "tools/program_runner.h"

namespace brental::testing {
namespace {

constexpr const char* kPacket = "PACKET.QWK";
constexpr const char* kPidFile = "LEFT.PID";
// A shell command's start: a program in the background that ignores
// hang-ups, its pid written to the file named after it.
constexpr const char* kLeaveOneBehind = "nohup sleep 300 </dev/null >/dev/null 2>&1 & echo $! > ";

// The ways a test runs a program, each run here to its end (or to the
// point where the test lets go of it) on a packet that an archiver
// unpacks after it has left a program behind.
struct Runner {
  const char* name;
  std::function<void(Sandbox&)> run;
};

const Runner kRunners[] = {
    {"Sandbox::run, piped",
     [](Sandbox& s) {
       s.run({kPacket, "/Q"});
     }},
    {"run_in_terminal",
     [](Sandbox& s) {
       run_in_terminal(s, {kPacket, "/Q"});
     }},
    // Let go of at the menu, as a test that fails there does.
    {"PipeRun, destroyed at the menu",
     [](Sandbox& s) {
       PipeRun run(s, {kPacket});
       ASSERT_TRUE(run.wait_for_output("ESC - quit")) << run.output();
     }},
    // A tool of the packet builder, no brental.
    {"run_program",
     [](Sandbox& s) {
       std::string output, error;
       int status = -1;
       ASSERT_TRUE(tools::run_program(
           {"sh", "-c", std::string(kLeaveOneBehind) + shell_quoted(s.path(kPidFile))}, &output,
           &status, &error))
           << error;
       EXPECT_EQ(status, 0) << output;
     }},
    {"TmuxSession, destroyed at the menu",
     [](Sandbox& s) {
       if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
       TmuxSession pane(s);
       ASSERT_TRUE(pane.start(shell_quoted(s.program_dir() + "/brental") + " " + kPacket));
       ASSERT_TRUE(pane.wait_for_text("ESC - quit")) << pane.capture();
     }},
};

// A zombie that nobody has reaped yet runs no more.
bool running(pid_t pid) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(stat_file, stat);
  const size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] != 'Z';
}

// A SIGKILL takes a moment to land.
bool ends_soon(pid_t pid) {
  for (int tries = 0; tries < 200 && running(pid); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return !running(pid);
}

TEST(Sandbox, NothingARunStartedOutlivesIt) {
  for (const Runner& runner : kRunners) {
    SCOPED_TRACE(runner.name);
    Sandbox sandbox;
    sandbox.make_packet(one_message_packet(), kPacket);
    const std::string archiver = sandbox.program_dir() + "/leave-one-behind";
    sandbox.write_file(archiver, "#!/bin/sh\n" + std::string(kLeaveOneBehind) + kPidFile +
                                     "\nexec unzip -o -qq \"$1\" -d \"$2\"\n");
    make_executable(archiver);
    sandbox.write_config(archiver + " [ARCHNAME] [TOPATH]\n[MSG-NUM]\nno\n");

    runner.run(sandbox);
    if (::testing::Test::IsSkipped()) return;
    pid_t left = 0;
    std::ifstream(sandbox.path(kPidFile)) >> left;
    ASSERT_GT(left, 0) << "the archiver did not run";
    EXPECT_TRUE(ends_soon(left)) << "pid " << left << " still runs after the test";
    if (running(left)) ::kill(left, SIGKILL);
  }
}

}  // namespace
}  // namespace brental::testing
