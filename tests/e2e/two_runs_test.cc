// Two runs in one directory share the place of TEMPDIR.QWK: the one that
// comes second stops at once and leaves the first one's files alone, while a
// scratch directory of a run that no longer lives is still emptied and used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBusy = "another run is using TEMPDIR.QWK in this directory";
constexpr const char* kLockFile = "TEMPDIR.QWK.LOCK";

tools::PacketPlan packet_of_many_messages() {
  tools::PacketPlan plan;
  plan.bbs_name = "Busy BBS";
  for (int number : {1, 2, 3}) {
    tools::ConferencePlan board;
    board.number = number;
    board.name = "Board " + std::to_string(number);
    for (int i = 0; i < 40 * number; ++i) {
      board.messages.push_back(message("12-22-26", "10:15", "Sender " + std::to_string(i % 7),
                                       "All", "Topic " + std::to_string(i % 5)));
    }
    plan.conferences.push_back(board);
  }
  return plan;
}

bool wait_for_file(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(TwoRuns, TheSecondStopsWhileTheFirstReads) {
  Sandbox sandbox;
  sandbox.make_packet(packet_of_many_messages(), "BUSY.QWK");
  const std::string keys = "3 4 5 \x1b";
  // The first run alone, to compare with.
  const RunResult alone = sandbox.run({"BUSY.QWK", "!ALONE.LOG"}, keys);
  ASSERT_EQ(alone.status, 0) << alone.out;
  ASSERT_EQ(shown_total(alone.out), 240) << alone.out;

  // The archiver unpacks, then, the first time only, holds its run until
  // the test lets it go (or a minute has passed).
  const std::string root = sandbox.root();
  const std::string archiver = root + "/holding-unzip";
  sandbox.write_file(archiver,
                     "#!/bin/sh\n/usr/bin/unzip \"$@\" || exit $?\n"
                     "if mv '" +
                         root + "/hold' '" + root +
                         "/held' 2>/dev/null; then\n"
                         "  touch '" +
                         root +
                         "/unpacked'\n"
                         "  i=0\n"
                         "  while [ ! -e '" +
                         root +
                         "/go' ] && [ $i -lt 1200 ]; do\n"
                         "    sleep 0.05; i=$((i+1))\n"
                         "  done\n"
                         "fi\n");
  make_executable(archiver);
  sandbox.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
  sandbox.write_file(root + "/hold", "");

  RunResult first;
  std::thread first_run([&] { first = sandbox.run({"BUSY.QWK", "!FIRST.LOG"}, keys); });
  const bool unpacked = wait_for_file(root + "/unpacked");
  RunResult second;
  if (unpacked) second = sandbox.run({"BUSY.QWK", "!SECOND.LOG"}, keys);
  const bool files_kept = fs::exists(sandbox.path("TEMPDIR.QWK/MESSAGES.DAT")) &&
                          fs::exists(sandbox.path("TEMPDIR.QWK/CONTROL.DAT"));
  sandbox.write_file(root + "/go", "");
  first_run.join();
  ASSERT_TRUE(unpacked) << first.out;

  // The second run stops before it touches anything.
  EXPECT_EQ(second.status, 1) << second.out;
  EXPECT_EQ(joined(after_banner(second.out)), joined({kBusy})) << second.out;
  EXPECT_FALSE(sandbox.exists("SECOND.LOG"));
  EXPECT_TRUE(files_kept);

  // The first one counted its packet as it would alone.
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(shown_total(first.out), 240) << first.out;
  EXPECT_EQ(first.out.find("damaged"), std::string::npos) << first.out;
  EXPECT_EQ(sandbox.read_file("FIRST.LOG"), sandbox.read_file("ALONE.LOG"));
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  EXPECT_FALSE(sandbox.exists(kLockFile));
}

TEST(TwoRuns, ALockHeldElsewhereKeepsEveryFile) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  fs::create_directory(sandbox.path("TEMPDIR.QWK"));
  sandbox.write_file("TEMPDIR.QWK/MESSAGES.DAT", "the other run's");
  // Another run's lock, as the test holds it.
  const int fd = ::open(sandbox.path(kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"MYBBS.QWK"}, {"MYBBS.QWK", "@nodir/list"}, {"MYBBS.QWK", "/C"}}) {
    const RunResult run = sandbox.run(arguments, "3");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(joined(after_banner(run.out)), joined({kBusy})) << run.out;
    EXPECT_EQ(run.err, std::string(kBusy) + "\n");
    EXPECT_EQ(sandbox.read_file("TEMPDIR.QWK/MESSAGES.DAT"), "the other run's");
    EXPECT_TRUE(sandbox.exists(kLockFile));
  }
  ::close(fd);
}

TEST(TwoRuns, WhatARunThatEndedLeftIsUsed) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  // A run that was killed leaves its scratch directory and its lock file,
  // but no lock.
  fs::create_directory(sandbox.path("TEMPDIR.QWK"));
  sandbox.write_file("TEMPDIR.QWK/MESSAGES.DAT", "left over");
  sandbox.write_file(kLockFile, "");
  const RunResult run = sandbox.run({"MYBBS.QWK"}, "3");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(shown_total(run.out), 1) << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  EXPECT_FALSE(sandbox.exists(kLockFile));
}

TEST(TwoRuns, ALockFileThatCannotBeMadeIsTold) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  fs::create_directory(sandbox.path(kLockFile));
  const RunResult run = sandbox.run({"MYBBS.QWK"}, "3");
  EXPECT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> lines = after_banner(run.out);
  ASSERT_FALSE(lines.empty()) << run.out;
  EXPECT_EQ(lines.front(),
            "Cannot lock TEMPDIR.QWK.LOCK (Is a directory): another run in this directory could "
            "disturb this one.");
  EXPECT_EQ(shown_total(run.out), 1) << run.out;
  EXPECT_TRUE(fs::is_directory(sandbox.path(kLockFile)));
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

}  // namespace
}  // namespace brental::testing
