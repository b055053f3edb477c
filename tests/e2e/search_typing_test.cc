// Typing a search: on a UTF-8 terminal (a tmux pane) the typed name is
// made into the packet's code page 437, arrow keys are no text and
// Backspace takes a whole character; through a pipe, UTF-8 and code page
// 437 bytes both find the name; under "| tee" every prompt shows before
// its wait.
#include <gtest/gtest.h>

#include <string>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

constexpr const char* kPacket = "NAMES.QWK";

// Names as packets hold them, in code page 437: "Müller Hans" and
// "Gróf Ödön".
tools::PacketPlan names_packet() {
  tools::PacketPlan spec;
  // A hex escape ends where the literal is cut, so the cuts stay.
  // clang-format off
  spec.conferences = {conference_of(
      0, "Main Board",
      {numbered_message("1", "M\x81ller Hans", "All", "Gr\x81\xE1" "e"),
       numbered_message("2", "Gr\xA2" "f \x99" "d\x94n", "M\x81ller Hans", "Hello"),
       numbered_message("3", "Alice", "Bob", "Other")})};
  // clang-format on
  return spec;
}

class SearchOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests need it";
    sandbox_.make_packet(names_packet(), kPacket);
  }

  void start(const std::string& tail = "") {
    const std::string command =
        "LANG=C.UTF-8 LC_ALL= " + shell_quoted(sandbox_.program_dir() + "/brental") + " " +
        kPacket + " '!LOG'" + tail + "; echo EXIT=$?; sleep 600";
    std::string output;
    ASSERT_TRUE(pane_.start_sized(command, 80, 24, &output)) << output;
  }

  // Menu 9, the keys in tmux's notation (a literal text as "-l TEXT"), then
  // Enter; waits for the close of the search.
  void person_search(const std::vector<std::string>& keys, int searches_before) {
    ASSERT_TRUE(pane_.wait_for_text("ESC - quit", searches_before + 1)) << pane_.capture();
    pane_.send_keys("9");
    ASSERT_TRUE(pane_.wait_for_text("History for ->", searches_before + 1)) << pane_.capture();
    for (const std::string& key : keys) {
      if (key.rfind("-l ", 0) == 0) {
        pane_.send_text(key.substr(3));
      } else {
        pane_.send_keys(key);
      }
    }
    pane_.send_keys("Enter");
    ASSERT_TRUE(pane_.wait_for_text("Press any key...", searches_before + 1)) << pane_.capture();
    pane_.send_keys("x");
  }

  Sandbox sandbox_;
  TmuxSession pane_{sandbox_};
};

TEST_F(SearchOnATerminal, TypedNamesFindThePacketsNames) {
  start();
  // Typed with arrow keys, Home and a function key in between (none is
  // text), and a "ü" taken back with Backspace.
  person_search(
      {"-l M\u00FCl", "Left", "Right", "Home", "F5", "-l l\u00FC", "BSpace", "-l er Hans"}, 0);
  person_search({"-l Gr\u00F3f \u00D6d\u00F6n"}, 1);
  person_search({"-l \u0141ukasz"}, 2);
  pane_.send_keys("Escape");
  ASSERT_TRUE(pane_.wait_for_text("EXIT=0")) << pane_.capture();

  const std::string pane = pane_.capture();
  EXPECT_NE(pane.find("History for ->M\u00FCller Hans\n"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("^["), std::string::npos) << pane;
  EXPECT_NE(pane.find("History of M\u00FCller Hans :"), std::string::npos) << pane;
  EXPECT_NE(pane.find("History of \u0141ukasz :"), std::string::npos) << pane;
  // The log in UTF-8, as the screen: each heading and its matches.
  const std::string log = sandbox_.read_file("LOG");
  const std::string mueller = "M\u00FCller Hans              ";
  const std::string grof = "Gr\u00F3f \u00D6d\u00F6n                ";
  EXPECT_NE(log.find("History of M\u00FCller Hans :\n"), std::string::npos) << log;
  EXPECT_NE(log.find(mueller + " All"), std::string::npos) << log;
  EXPECT_NE(log.find(grof + " " + mueller), std::string::npos) << log;
  EXPECT_NE(log.find("History of Gr\u00F3f \u00D6d\u00F6n :\n"), std::string::npos) << log;
  EXPECT_EQ(count_of(log, grof + " M"), 2) << log;  // once for each of the two searches
  // No match for a letter code page 437 lacks; the heading as typed.
  const size_t lukasz = log.find("History of \u0141ukasz :\n");
  ASSERT_NE(lukasz, std::string::npos) << log;
  EXPECT_EQ(log.find(" - 03-14-26", lukasz), std::string::npos) << log;
  EXPECT_EQ(log.find("\u251C"), std::string::npos) << log;  // no mojibake
}

// Through a pipe: the UTF-8 bytes and the code page 437 bytes of one name
// find the same messages.
TEST(SearchThroughAPipe, Utf8AndCodePage437Bytes) {
  Sandbox sandbox;
  sandbox.make_packet(names_packet(), kPacket);
  for (const std::string& name : {std::string("M\u00FCller Hans"), std::string("M\x81ller Hans")}) {
    const RunResult run = sandbox.run({kPacket, "!LOG"}, "9" + name + "\nx\x1b");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string log = sandbox.read_file("LOG");
    EXPECT_NE(log.find("History of M\u00FCller Hans :\n"), std::string::npos) << log;
    EXPECT_EQ(count_of(log, " - 03-14-26 10:00"), 2) << log;
    EXPECT_NE(run.out.find("History for ->M\u00FCller Hans\n"), std::string::npos) << run.out;
  }
}

// Under "| tee" the keys come from the terminal and the output goes through
// the pipe: each prompt is on the screen before its key, and the file holds
// it once, on a line of its own.
TEST_F(SearchOnATerminal, PromptsShowUnderTee) {
  start(" | tee OUT.TXT");
  ASSERT_TRUE(pane_.wait_for_text("ESC - quit")) << pane_.capture();
  pane_.send_keys("8");
  ASSERT_TRUE(pane_.wait_for_text("Subject ->")) << pane_.capture();
  pane_.send_text("Hello");
  // The text is echoed on the terminal as it is typed, not through the pipe.
  EXPECT_TRUE(pane_.wait_for_text("Subject ->Hello")) << pane_.capture();
  pane_.send_keys("Enter");
  ASSERT_TRUE(pane_.wait_for_text("Press any key...")) << pane_.capture();
  pane_.send_keys("x");
  ASSERT_TRUE(pane_.wait_for_text("ESC - quit", 2)) << pane_.capture();
  pane_.send_keys("Escape");
  ASSERT_TRUE(pane_.wait_for_text("EXIT=0")) << pane_.capture();
  const std::string out = sandbox_.read_file("OUT.TXT");
  EXPECT_EQ(count_of(out, "Subject ->Hello\n"), 1) << out;
  EXPECT_EQ(count_of(out, "\nPress any key...\n"), 1) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
}

}  // namespace
}  // namespace brental::testing
