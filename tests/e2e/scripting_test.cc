// Brental in a script: --reports runs menu entries without a keyboard,
// --json - and --html - hand the document to a pipe while the screen goes
// to standard error, and q leaves a pause and the menu as Escape does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"
#include "tools/program_runner.h"

namespace brental::testing {
namespace {

constexpr const char* kPacket = "MANY.QWK";
constexpr const char* kMenuEnd = "ESC - quit";

// 30 senders, subjects and receivers with 1 to 5 messages each over two
// days, so that the top lists pause and entry A lists days.
tools::PacketPlan paging_packet() {
  std::vector<tools::MessagePlan> messages;
  for (int i = 1; i <= 30; ++i) {
    for (int n = 0; n <= i % 5; ++n) {
      messages.push_back(message(i % 2 == 0 ? "03-14-26" : "03-15-26",
                                 printf_string("%02d:00", i % 24), printf_string("Sender %02d", i),
                                 printf_string("Receiver %02d", i),
                                 printf_string("Subject %02d", i)));
    }
  }
  tools::PacketPlan plan;
  plan.conferences = {conference_of(0, "Main Board", messages)};
  return plan;
}

// The keys that run each entry at the menu, with a blank for every pause
// (blanks at the menu do nothing), then Escape.
std::string menu_keys(const std::string& entries) {
  std::string keys;
  for (char entry : entries) keys += std::string(1, entry) + std::string(10, ' ');
  return keys + "\x1b";
}

TEST(Scripting, ReportsRunsTheEntriesAsTheMenuLogsThemWithoutPauses) {
  // The same run at the menu, in a store of its own, as the reference.
  Sandbox menu;
  menu.make_packet(paging_packet(), kPacket);
  const RunResult at_menu = menu.run({kPacket, "!LOG", "/C"}, menu_keys("1234567A"));
  ASSERT_EQ(at_menu.status, 0) << at_menu.out;
  ASSERT_NE(at_menu.out.find("Press any key to continue..."), std::string::npos)
      << "report 4 should page: " << at_menu.out;

  Sandbox sandbox;
  sandbox.make_packet(paging_packet(), kPacket);
  // No keys at all: nothing is waited for.
  const RunResult run = sandbox.run({"--reports", "1234567A", kPacket, "!LOG", "/C"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Press any key"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(kMenuEnd), std::string::npos) << run.out;
  const std::string log = sandbox.read_file("LOG");
  EXPECT_EQ(log, menu.read_file("LOG"));
  for (const char* heading :
       {"Write Graph :", "Compressed Write Graph :", "6-hour Write Graph :",
        "Top mail senders (in descending order):", "Top subjects (in descending order):",
        "Top receivers (in descending order):", "Write Graph (day) :", "[Total: 30 persons]"}) {
    EXPECT_NE(log.find(heading), std::string::npos) << heading << "\n" << log;
  }
  // The reports in the order given.
  const RunResult reversed = sandbox.run({"--reports=64", kPacket});
  EXPECT_EQ(reversed.status, 0) << reversed.out;
  EXPECT_LT(reversed.out.find("Top receivers"), reversed.out.find("Top mail senders"))
      << reversed.out;
}

// The menu's "Sorry" answers are told too, without their prompt.
TEST(Scripting, ReportsTellWhatCannotBeShownWithoutAPrompt) {
  Sandbox sandbox;
  sandbox.make_packet(paging_packet(), kPacket);
  // Every message before the cut-off; entry A without /C.
  const RunResult run = sandbox.run({"--reports", "1A", kPacket, "/S80-01-01"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(count_of(run.out, "Sorry, but"), 2) << run.out;
  EXPECT_NE(run.out.find("Sorry, but QWK/date mode is not activated (look at option /C)\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Press any key"), std::string::npos) << run.out;
}

TEST(Scripting, ReportsRefusesSearchesAndUnknownKeysBeforeReading) {
  Sandbox sandbox;
  sandbox.make_packet(paging_packet(), kPacket);
  struct Case {
    std::vector<std::string> option;
    const char* line;
  } cases[] = {
      // The searches ask for a text that no script gives here.
      {{"--reports", "8"}, "ERROR: --reports: menu entry 8 asks for a text to search for"},
      {{"--reports", "129"}, "ERROR: --reports: menu entry 9 asks for a text to search for"},
      {{"--reports", "1Z"}, "ERROR: --reports: 'Z' is no menu entry; choose from 1234567A"},
      {{"--reports", ""}, "ERROR: Option '--reports' needs the keys of menu entries"},
      {{"--reports", " , "}, "ERROR: Option '--reports' needs the keys of menu entries"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.option;
    arguments.insert(arguments.end(), {kPacket, "!LOG"});
    const RunResult run = sandbox.run(arguments);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Processing conference"), std::string::npos) << run.out;
    EXPECT_FALSE(sandbox.exists("LOG"));
  }
}

// The document through a real pipe into python3's JSON reader.
TEST(Scripting, JsonToStandardOutputReadsAsJson) {
  Sandbox sandbox;
  sandbox.make_packet(paging_packet(), kPacket);
  std::string output, error;
  int status = -1;
  ASSERT_TRUE(tools::run_program(
      {"bash", "-c",
       "set -o pipefail; cd '" + sandbox.work_dir() + "' && '" + sandbox.program_dir() +
           "/brental' --json - " + kPacket + " /Q 2>screen.txt | python3 -m json.tool"},
      &output, &status, &error))
      << error;
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("    \"messages_read\": 90,"), std::string::npos) << output;
  // The screen's text went to standard error; no file "-" was made.
  EXPECT_NE(sandbox.read_file("screen.txt").find("Processing conference #0"), std::string::npos);
  EXPECT_FALSE(sandbox.exists("-"));
}

TEST(Scripting, HtmlToStandardOutputAndTheScreenOnStandardError) {
  Sandbox sandbox;
  sandbox.make_packet(paging_packet(), kPacket);
  const RunResult run = sandbox.run({"--html", "-", kPacket}, "1 \x1b");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("<!DOCTYPE html>", 0), 0u) << run.out.substr(0, 200);
  EXPECT_NE(run.out.find("</html>"), std::string::npos);
  EXPECT_NE(run.err.find("Write Graph :"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(kMenuEnd), std::string::npos) << run.err;
  EXPECT_FALSE(sandbox.exists("-"));

  // One standard output cannot take both.
  const RunResult both = sandbox.run({"--html", "-", "--json=-", kPacket, "/Q"});
  EXPECT_EQ(both.status, 1) << both.out;
  EXPECT_NE(both.out.find("ERROR: --html - and --json - cannot both write to standard output"),
            std::string::npos)
      << both.out;
  EXPECT_EQ(both.out.find("Processing conference"), std::string::npos) << both.out;
}

TEST(Scripting, QLeavesAPauseAndTheMenuAsEscapeDoes) {
  Sandbox sandbox;
  sandbox.make_packet(paging_packet(), kPacket);
  // Report 4 left at its first pause, then the menu left.
  const RunResult escape = sandbox.run({kPacket, "!LOG"}, "4\x1b\x1b");
  ASSERT_EQ(escape.status, 0) << escape.out;
  const std::string escape_log = sandbox.read_file("LOG");
  for (const char* keys : {"4qq", "4QQ", "4q\x1b", "4\x1bq"}) {
    SCOPED_TRACE(keys);
    const RunResult run = sandbox.run({kPacket, "!LOG"}, keys);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, escape.out);
    EXPECT_EQ(sandbox.read_file("LOG"), escape_log);
  }
  EXPECT_EQ(count_of(escape.out, kMenuEnd), 2) << escape.out;
  EXPECT_EQ(escape_log.find("Sender 30"), std::string::npos) << escape_log;

  // At a search prompt q is text: the search closes, and the run goes on
  // to the next entry.
  const RunResult search = sandbox.run({kPacket, "!LOG"}, "9q\n 1 \x1b");
  EXPECT_EQ(search.status, 0) << search.out;
  EXPECT_NE(search.out.find("History of q :"), std::string::npos) << search.out;
  EXPECT_NE(sandbox.read_file("LOG").find("Write Graph :"), std::string::npos) << search.out;
}

}  // namespace
}  // namespace brental::testing
