// The built program between two pipes that the test holds, as a script
// drives it: it reads what the program shows before it answers.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/pipe_run.h"
#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

constexpr const char* kPacket = "MYBBS.QWK";

// The menu's bottom border, the last line before its key wait.
const std::string kMenuEnd = "\u2514" + repeated("\u2500", 40) + "\u2518\n";
// The last complete line of the top senders before its "Press any key...".
const std::string kAliceLine =
    "Alice                       1  100% : " + std::string(40, '*') + "\n";

class Pipe : public ::testing::Test {
 protected:
  void SetUp() override { sandbox_.make_packet(one_message_packet(), kPacket); }

  Sandbox sandbox_;
};

TEST_F(Pipe, EveryCompleteLineIsShownBeforeAWait) {
  PipeRun run(sandbox_, {kPacket});
  struct Step {
    const char* keys;  // sent once the previous step's text was seen
    std::string shown;
    int times;
  } steps[] = {
      {"", kMenuEnd, 1},     // the menu, before its first key
      {"4", kAliceLine, 1},  // a report's lines, before its "Press any key..."
      {" ", kMenuEnd, 2},
      // "\r\nSubject ->": the line before the prompt ends, before the line is read.
      {"8", kMenuEnd + "\n", 1},
      // The search's last complete line, before its "Press any key...".
      {"some subject\n", repeated("\u2500", 76) + "\n", 1},
      {" ", kMenuEnd, 3},
  };
  for (const Step& step : steps) {
    run.send(step.keys);
    ASSERT_TRUE(run.wait_for_output(step.shown, step.times))
        << "after [" << step.keys << "], waiting for [" << step.shown << "] seen " << step.times
        << " times:\n"
        << run.output();
  }
  run.send("\x1b");
  EXPECT_EQ(run.finish(), 0) << run.output();
  EXPECT_NE(run.output().find("Subject ->some subject\n"), std::string::npos) << run.output();
  EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
}

TEST_F(Pipe, SignalsEndTheRunWithTheHeldBackTextShown) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    PipeRun run(sandbox_, {kPacket});
    ASSERT_TRUE(run.wait_for_output(kMenuEnd)) << run.output();
    run.send("4");
    ASSERT_TRUE(run.wait_for_output(kAliceLine)) << run.output();
    // The report's prompt is a partial line, held back while the key is awaited.
    run.send_signal(signal_number);
    EXPECT_EQ(run.finish(), 128 + signal_number) << run.output();
    const std::string tail = kAliceLine +
                             "[Total: 1 persons]      Press any key...\n"
                             "Interrupted.\n"
                             "Removing temporary directory...\n";
    EXPECT_TRUE(run.output().size() >= tail.size() &&
                run.output().compare(run.output().size() - tail.size(), tail.size(), tail) == 0)
        << run.output();
    EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
  }
}

TEST_F(Pipe, AHangUpThatNohupIgnoresStaysIgnored) {
  PipeRunOptions under_nohup;
  under_nohup.launcher = {"nohup"};
  PipeRun run(sandbox_, {kPacket}, under_nohup);
  ASSERT_TRUE(run.wait_for_output(kMenuEnd)) << run.output();
  run.send_signal(SIGHUP);
  run.send("4");
  ASSERT_TRUE(run.wait_for_output(kAliceLine)) << run.output();
  run.send(" \x1b");
  EXPECT_EQ(run.finish(), 0) << run.output();
  EXPECT_EQ(run.output().find("Interrupted."), std::string::npos) << run.output();
}

}  // namespace
}  // namespace brental::testing
