// NO_COLOR in the environment: the terminal gets no colour sequences, while
// the cursor moves and line clearing that the progress counter needs stay.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

TEST(NoColor, LeavesOutColoursOnly) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const std::regex colour_sequence("\x1b\\[[0-9;]*m");
  const std::regex column_move("\x1b\\[[0-9]+G");
  struct Case {
    const char* value;  // of NO_COLOR
    bool colours;
  } cases[] = {
      {"1", false},
      {"yes please", false},  // any value
      {"", true},             // set but empty counts as not set
  };
  for (const Case& c : cases) {
    // Quick-quit: no key is needed, and the progress line still moves and clears.
    const TerminalRun run = run_in_terminal(sandbox, {"MYBBS.QWK", "/Q"}, {{"NO_COLOR", c.value}});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(std::regex_search(run.out, colour_sequence), c.colours) << "[" << c.value << "]\n"
                                                                      << run.out;
    EXPECT_NE(run.out.find("\x1b[K"), std::string::npos) << "[" << c.value << "]\n" << run.out;
    EXPECT_TRUE(std::regex_search(run.out, column_move)) << "[" << c.value << "]\n" << run.out;
    // The text itself is all there.
    EXPECT_NE(run.out.find("BBS name     : "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Done   "), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace brental::testing
