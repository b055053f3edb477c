// Standard output that fails ends the run: a reader that has gone (EPIPE)
// quietly with status 141, as the signal would; a full disk (ENOSPC) with
// one line on standard error and status 1. Either way the cleanup is that
// of Ctrl-C: no scratch directory, the date store and the report files as
// they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pipe_run.h"
#include "support/sandbox.h"
#include "support/store_records.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

class FailingOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.make_packet(one_message_packet("Output BBS", "12-22-26"), "A.QWK");
    sandbox_.write_file(store("A.BR1"), old_days_);
    sandbox_.write_file(store("A.BR2"), "");
  }

  std::string store(const std::string& name) const { return sandbox_.program_dir() + "/" + name; }

  // Nothing of the run is left or written.
  void expect_nothing_changed(const std::string& what) const {
    EXPECT_FALSE(fs::exists(fs::symlink_status(sandbox_.path("TEMPDIR.QWK")))) << what;
    EXPECT_EQ(sandbox_.read_file(store("A.BR1")), old_days_) << what;
    EXPECT_EQ(sandbox_.read_file(store("A.BR2")), "") << what;
    EXPECT_FALSE(sandbox_.exists("p.html")) << what;
  }

  PipeRunOptions options() const {
    PipeRunOptions result;
    result.error_file = sandbox_.path("stderr.txt");
    return result;
  }

  Sandbox sandbox_;
  const std::string old_days_ = dated_record(4, 2026, 12, 1);
};

TEST_F(FailingOutput, AFullDiskIsSaidOnStandardError) {
  PipeRunOptions full = options();
  full.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full"};
  PipeRun run(sandbox_, {"--html", "p.html", "A.QWK", "/C", "/Q"}, full);
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(sandbox_.read_file("stderr.txt"),
            "ERROR writing standard output: No space left on device !\n");
  expect_nothing_changed("/dev/full");
}

TEST_F(FailingOutput, AReaderThatHasGoneEndsTheRunQuietly) {
  PipeRunOptions gone = options();
  gone.reader_gone = true;
  PipeRun run(sandbox_, {"--html", "p.html", "A.QWK", "/C", "/Q"}, gone);
  EXPECT_EQ(run.finish(), 141);
  EXPECT_EQ(sandbox_.read_file("stderr.txt"), "");
  expect_nothing_changed("no reader with /Q");
}

TEST_F(FailingOutput, AReaderThatGoesAwayAtTheMenu) {
  PipeRun run(sandbox_, {"--html", "p.html", "A.QWK", "/C"}, options());
  ASSERT_TRUE(run.wait_for_output("ESC - quit")) << run.output();
  run.close_output();
  // Keys still to come: the report they ask for cannot be shown, and the
  // run ends at once rather than waiting at the menu, unseen.
  run.send("1");
  EXPECT_EQ(run.finish(), 141);
  EXPECT_EQ(sandbox_.read_file("stderr.txt"), "");
  expect_nothing_changed("no reader at the menu");
}

}  // namespace
}  // namespace brental::testing
