// Menu entries 8 and 9 in the built program: keys and typed lines piped
// in, the log read back; on a real terminal (tmux) for the colours, the
// place of the paging prompt and a packet file gone while the menu waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/terminal_screen.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPacket = "MYBBS.QWK";
constexpr const char* kMenuLastItem = "\u2502 ESC - quit";
const std::string kSeparator = repeated("\u2500", 76);
const std::string kColumns =
    "From                      To                        - Date     Time  ";

// n messages from Alice to all, numbered from 1.
std::vector<tools::MessagePlan> from_alice(int n) {
  std::vector<tools::MessagePlan> messages;
  for (int i = 1; i <= n; ++i)
    messages.push_back(numbered_message(std::to_string(i), "Alice", "All", "Hi"));
  return messages;
}

// Subjects with and without reply prefixes, in any case and with blanks,
// and people who write to themselves.
tools::PacketPlan search_packet() {
  tools::PacketPlan plan;
  plan.conferences = {
      conference_of(0, "Main Board",
                    {numbered_message("1", "Alice", "Bob", "Hello"),
                     numbered_message("2", "Bob", "Alice", "Re: Hello"),
                     numbered_message("3", "Carol", "All", "RE:hello"),
                     numbered_message("4", "Dave", "All", "   hello"),
                     numbered_message("5", "Eve", "All", "Re: Re: Hello"),
                     numbered_message("6", "Frank", "Frank", "Hello world"),
                     numbered_message("7", "alice", "Carol", "re:  HELLO")}),
      conference_of(7, "Second",
                    {numbered_message("1", "Gina", "ALICE", "Hello"),
                     numbered_message("2", "Ivy", "Bob", "Hello, world")}),
  };
  return plan;
}

// The log's lines of the packet header block.
std::vector<std::string> header_block() {
  const std::string separator = repeated("\u2500", 78);
  return {"",
          separator,
          "BBS name     : Brental Sample BBS ",
          "City & state : Budapest, Hungary ",
          "Phone number : +36-1-555-0199 ",
          "Sysop        : Sam Sysop ",
          "Time & date  : 12-22-26,16:04:05 ",
          "User name    : PAT READER ",
          separator};
}

// The log's lines of one search: the empty line, the heading, the column
// header, the separator, the matches, and the closing line end.
std::vector<std::string> search_section(const std::string& heading,
                                        const std::vector<std::string>& matches) {
  std::vector<std::string> lines = {"", heading, kColumns, kSeparator};
  lines.insert(lines.end(), matches.begin(), matches.end());
  lines.push_back("");
  return lines;
}

std::vector<std::string> concatenated(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

TEST(History, MatchesInTheLog) {
  Sandbox sandbox;
  sandbox.make_packet(search_packet(), kPacket);
  const RunResult run =
      sandbox.run({kPacket, "!LOG"},
                  "8hello\nx8   HELLO   \nx8Re: Hello\nx9alice\nx9  fRaNk \nx8Hello, world\nx\x1b");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // Case and blanks do not matter; one "Re:" is taken from the subject, and
  // the blanks around it; a query with "Re:" finds subjects that have it
  // twice.
  const std::vector<std::string> hello = {
      "Alice                     Bob                       - 03-14-26 10:00 (#1)",
      "Bob                       Alice                     - 03-14-26 10:00 (#2)",
      "Carol                     All                       - 03-14-26 10:00 (#3)",
      "Dave                      All                       - 03-14-26 10:00 (#4)",
      "alice                     Carol                     - 03-14-26 10:00 (#7)",
      "Gina                      ALICE                     - 03-14-26 10:00 (#1)",
  };
  const std::vector<std::string> expected = concatenated({
      header_block(),
      search_section("History of subject 'hello' :", hello),
      search_section("History of subject 'HELLO' :", hello),
      search_section("History of subject 'Re: Hello' :",
                     {"Eve                       All                       - 03-14-26 10:00 (#5)"}),
      // From or To; a message from and to the same person once.
      search_section("History of alice :",
                     {"Alice                     Bob                       - 03-14-26 10:00 (#1)",
                      "Bob                       Alice                     - 03-14-26 10:00 (#2)",
                      "alice                     Carol                     - 03-14-26 10:00 (#7)",
                      "Gina                      ALICE                     - 03-14-26 10:00 (#1)"}),
      search_section("History of fRaNk :",
                     {"Frank                     Frank                     - 03-14-26 10:00 (#6)"}),
      // Commas are blanks in the query and in the subject alike.
      search_section("History of subject 'Hello  world' :",
                     {"Ivy                       Bob                       - 03-14-26 10:00 (#2)"}),
  });
  EXPECT_EQ(joined(lines_of(sandbox.read_file("LOG"))), joined(expected));

  // The screen shows the same lines, each conference's matches after its
  // name, and each search closed by the count of letters found and its
  // prompt.
  EXPECT_NE(
      run.out.find("\nHistory for ->alice\n\nHistory of alice :\n" + kColumns + "\n" + kSeparator +
                   "\n"
                   "Conference #0 [Main Board]:\n"
                   "Alice                     Bob                       - 03-14-26 10:00 (#1)\n"
                   "Bob                       Alice                     - 03-14-26 10:00 (#2)\n"
                   "alice                     Carol                     - 03-14-26 10:00 (#7)\n"
                   "Conference #7 [Second]:\n"
                   "Gina                      ALICE                     - 03-14-26 10:00 (#1)\n"
                   "4 letters found.\n"
                   "Press any key...\n"),
      std::string::npos)
      << run.out;
  // Nothing of the progress display is left on a pipe's lines.
  EXPECT_EQ(run.out.find("Processing conference #0 [Main Board]...#"), std::string::npos)
      << run.out;
  EXPECT_EQ(count_of(run.out, "Processing conference #0 [Main Board]...Done   \n"), 1) << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

TEST(History, EmptyQueryDoesNothing) {
  Sandbox sandbox;
  sandbox.make_packet(search_packet(), kPacket);
  const RunResult run =
      sandbox.run({kPacket, "!LOG"}, "8\n8  , \t, \n9\t\n9,,,\n" + std::string("4x\x1b"));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // No line at all, not even the empty one or the key prompt: the menu
  // follows each prompt at once, and the one report shown is the top list.
  EXPECT_EQ(run.out.find("\nHistory of"), std::string::npos) << run.out;
  EXPECT_EQ(count_of(run.out, "Press any key..."), 1) << run.out;
  EXPECT_EQ(count_of(run.out, "\n\nLogging is on.\n"), 6) << run.out;
  const std::vector<std::string> log = lines_of(sandbox.read_file("LOG"));
  ASSERT_GT(log.size(), 10u);
  EXPECT_EQ(log[9], "Top mail senders (in descending order):") << sandbox.read_file("LOG");
}

TEST(History, PausesAfterTwentyMatchesOfOneConference) {
  struct Case {
    const char* what;
    std::vector<int> alice_per_conference;
    int pauses;
  } cases[] = {
      {"45 in one conference: after the 20th and the 40th", {45}, 2},
      {"20 in one conference", {20}, 1},
      {"19 in one conference", {19}, 0},
      {"15 and 15: each conference counts its own", {15, 15}, 0},
      {"25 and 19", {25, 19}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::PacketPlan plan;
    for (size_t i = 0; i < c.alice_per_conference.size(); ++i) {
      plan.conferences.push_back(conference_of(static_cast<int>(i), "Area " + std::to_string(i),
                                               from_alice(c.alice_per_conference[i])));
    }
    Sandbox sandbox;
    sandbox.make_packet(plan, kPacket);
    // Each pause takes a '6', the close takes '5', then the top senders
    // show. A missing pause would show the top receivers or subjects, one
    // too many would take the '5' and leave no top senders.
    const std::string keys =
        "9alice\n" + std::string(static_cast<size_t>(c.pauses), '6') + "5" + "4x\x1b";
    const RunResult run = sandbox.run({kPacket}, keys);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("Top receivers"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Top subjects"), std::string::npos) << run.out;
    EXPECT_EQ(count_of(run.out, "Top mail senders"), 1) << run.out;
    // On the pipe each prompt stands once, on a line of its own.
    EXPECT_EQ(count_of(run.out, "\nPress any key to continue...\n"), c.pauses) << run.out;
  }
}

TEST(History, OtherReportsAreTheSameAfterASearch) {
  Sandbox sandbox;
  sandbox.make_packet(search_packet(), kPacket);
  const std::string reports = "1x3x4x5x";
  const RunResult run =
      sandbox.run({kPacket, "!LOG"}, reports + "8Hello\nx9alice\nx8nothing\nx" + reports + "\x1b");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string log = sandbox.read_file("LOG");
  const size_t first = log.find("Write Graph :");
  const size_t searches = log.find("\nHistory of subject 'Hello' :");
  ASSERT_NE(searches, std::string::npos) << log;
  const size_t again = log.find("Write Graph :", searches);
  ASSERT_NE(again, std::string::npos) << log;
  // The same shares and totals: a search counts no message.
  EXPECT_EQ(log.substr(again), log.substr(first, searches - first));
  EXPECT_NE(log.find("Total: 9 messages\n", again), std::string::npos) << log;
  EXPECT_NE(log.find("Alice                       2  22% :", again), std::string::npos) << log;
}

TEST(History, SearchesWalkTheConferencesAsTheAccountingDoes) {
  tools::PacketPlan plan;
  // Line 11 declares three conferences: four pairs are read. " 0" names
  // none, conference 4 has no index file, and the pair after the list
  // begins with a digit, so conference 0 is read a second time.
  plan.conference_count_line = "2";
  plan.conferences = {conference_of(0, "Main Board",
                                    {numbered_message("1", "Alice", "All", "Hi"),
                                     numbered_message("2", "Bob", "All", "Hi")}),
                      conference_of(4, "Four", {numbered_message("3", "Alice", "All", "Hi")})};
  plan.conferences[1].write_index = false;
  plan.raw_control = std::string(
      "Brental Sample BBS\r\nBudapest, Hungary\r\n+36-1-555-0199\r\nSam Sysop\r\n0,SAMPLE\r\n"
      "12-22-26,16:04:05\r\nPAT READER\r\nSAMPLE\r\n0\r\n0\r\n"
      "2\r\n 0\r\nBlank zero\r\n0\r\nMain Board\r\n4\r\nFour\r\n0\r\nMain again\r\nGOODBYE\r\n");
  Sandbox sandbox;
  sandbox.make_packet(plan, kPacket);
  const RunResult run = sandbox.run({kPacket, "!LOG"}, "9alice\nx3x\x1b");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<std::string> expected = concatenated({
      header_block(),
      search_section("History of alice :",
                     {"Alice                     All                       - 03-14-26 10:00 (#1)",
                      "Alice                     All                       - 03-14-26 10:00 (#1)"}),
  });
  std::vector<std::string> log = lines_of(sandbox.read_file("LOG"));
  ASSERT_GE(log.size(), expected.size()) << sandbox.read_file("LOG");
  log.resize(expected.size());
  EXPECT_EQ(joined(log), joined(expected));
  // The accounting read the same four headers.
  EXPECT_EQ(shown_total(run.out), 4) << run.out;
}

TEST(History, QueriesAndHeadersShownAsText) {
  tools::PacketPlan plan;
  plan.conferences = {conference_of(
      0, "Main Board",
      {numbered_message("1", "M\x81ller~", "Esc\x1b[2JName", "~x~ 100%s \x1b[31m\x07"),
       numbered_message("2", "~~Tilde", "M\x9Aller~", "Other")})};
  Sandbox sandbox;
  sandbox.make_packet(plan, kPacket);
  const RunResult run =
      sandbox.run({kPacket, "!LOG"}, "8~X~ 100%s \x1b[31m\x07\nx9m\x81ller~\nx9~~tilde\nx\x1b");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Tildes are tildes, percent signs stay, and the control bytes show as
  // their glyphs: no escape sequence ever reaches the screen.
  const std::vector<std::string> expected = concatenated({
      header_block(),
      search_section(
          "History of subject '~X~ 100%s \u2190[31m\u2022' :",
          {"M\u00FCller~                   Esc\u2190[2JName               - 03-14-26 10:00 (#1)"}),
      search_section(
          "History of m\u00FCller~ :",
          {"M\u00FCller~                   Esc\u2190[2JName               - 03-14-26 10:00 (#1)"}),
      search_section(
          "History of ~~tilde :",
          {"~~Tilde                   M\u00DCller~                   - 03-14-26 10:00 (#2)"}),
  });
  EXPECT_EQ(joined(lines_of(sandbox.read_file("LOG"))), joined(expected));
  for (const std::string& line : expected) {
    if (line.rfind("History of", 0) == 0) {
      EXPECT_NE(run.out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << run.out;
    }
  }
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
}

// The two ways of reading packets: the first line of BRENTAL.CFG.
constexpr const char* kReadingPaths[] = {"unzip -o -qq [ARCHNAME] -d [TOPATH]", "built-in"};

// The text from the first search's heading on: the searches and their
// closes, which both reading paths show alike (but for the line that
// removes the scratch directory).
std::string from_the_searches(const std::string& text) {
  const size_t at = text.find("\nHistory of");
  return at == std::string::npos ? "" : text.substr(at);
}

TEST(History, SearchesEveryPacketOfTheRun) {
  // Alice writes in the first and the last packet, not in the one between.
  tools::PacketPlan first, middle, last;
  first.conferences = {conference_of(
      0, "Main Board",
      {numbered_message("1", "Alice", "Bob", "Hi"), numbered_message("2", "Bob", "All", "Hi")})};
  middle.conferences = {
      conference_of(0, "Main Board", {numbered_message("3", "Bob", "All", "Hi")})};
  last.conferences = {
      conference_of(0, "Main Board", {numbered_message("4", "Carol", "ALICE", "Yo")})};
  const std::vector<std::string> alice = {
      "Packet file A.QWK:",
      "Alice                     Bob                       - 03-14-26 10:00 (#1)",
      "Packet file C.QWK:",
      "Carol                     ALICE                     - 03-14-26 10:00 (#4)"};
  // A packet without matches gets no line.
  const std::vector<std::string> hi = {
      "Packet file A.QWK:",
      "Alice                     Bob                       - 03-14-26 10:00 (#1)",
      "Bob                       All                       - 03-14-26 10:00 (#2)",
      "Packet file B.QWK:",
      "Bob                       All                       - 03-14-26 10:00 (#3)"};
  std::vector<std::string> screens;
  for (const char* path : kReadingPaths) {
    SCOPED_TRACE(path);
    Sandbox sandbox;
    sandbox.write_config(std::string(path) + "\n[MSG-NUM]\nno\n");
    sandbox.make_packet(first, "A.QWK");
    sandbox.make_packet(middle, "B.QWK");
    sandbox.make_packet(last, "C.QWK");
    const RunResult run = sandbox.run({"*.QWK", "!LOG"}, "9alice\nx8hi\nx\x1b");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The log: the packet lines and the matches, in the run's order.
    EXPECT_EQ(joined(lines_of(from_the_searches(sandbox.read_file("LOG")))),
              joined(concatenated({search_section("History of alice :", alice),
                                   search_section("History of subject 'hi' :", hi)})));
    // The screen: the same lines, each search closed by its count.
    const std::string screen = from_the_searches(without_scratch_lines(run.out));
    EXPECT_NE(screen.find(joined(alice) + "2 letters found.\nPress any key...\n"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find(joined(hi) + "3 letters found.\nPress any key...\n"), std::string::npos)
        << screen;
    screens.push_back(screen);
  }
  EXPECT_EQ(screens[0], screens[1]);
}

TEST(History, NothingFoundNamesThoseThatContainTheQuery) {
  // Rob writes 3 letters and receives 2, one of them from himself: 4. Eleven
  // other names contain "rob", so the one with the fewest letters, and of
  // two with as many the later in name order, is left out.
  const std::string rob = "Rob Swindell (on Windows";
  std::vector<tools::MessagePlan> main = {
      numbered_message("1", rob, "All", "Hello"), numbered_message("2", rob, rob, "Re: Hello"),
      numbered_message("3", "Ann", "rob swindell (ON WINDOWS", "hello world"),
      numbered_message("4", rob, "All", "Other")};
  for (int i = 0; i < 3; ++i) main.push_back(numbered_message("5", "Roberta", "All", "Hi"));
  for (char c = 'A'; c <= 'J'; ++c) {
    main.push_back(numbered_message("6", std::string("Robin ") + c, "All", "Hi"));
  }
  tools::PacketPlan plan;
  plan.conferences = {conference_of(0, "Main Board", main),
                      conference_of(1, "Second", {numbered_message("7", "Roberta", "All", "Hi")})};
  const std::vector<std::string> suggestions = {
      "No letters found.",  "Names that contain \"rob\":", "        4  Rob Swindell (on Windows",
      "        4  Roberta", "        1  Robin A",          "        1  Robin B",
      "        1  Robin C", "        1  Robin D",          "        1  Robin E",
      "        1  Robin F", "        1  Robin G",          "        1  Robin H",
      "Press any key..."};
  std::vector<std::string> screens;
  for (const char* path : kReadingPaths) {
    SCOPED_TRACE(path);
    Sandbox sandbox;
    sandbox.write_config(std::string(path) + "\n[MSG-NUM]\nno\n");
    sandbox.make_packet(plan, kPacket);
    const RunResult run =
        sandbox.run({kPacket, "!LOG"}, "9rob\nx8hell\nx9nobody\nx9" + rob + "\nx\x1b");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string screen = from_the_searches(without_scratch_lines(run.out));
    // The whole-name rule holds: "rob" matches no one, and the names that
    // contain it follow, most letters first.
    EXPECT_NE(screen.find(kSeparator + "\n" + joined(suggestions)), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Robin I"), std::string::npos) << screen;
    EXPECT_NE(
        screen.find(kSeparator + "\nNo letters found.\nSubjects that contain \"hell\":\n"
                                 "        2  Hello\n        1  hello world\nPress any key...\n"),
        std::string::npos)
        << screen;
    // No name contains the query: only the line that nothing was found.
    EXPECT_NE(screen.find("History of nobody :\n" + kColumns + "\n" + kSeparator +
                          "\nNo letters found.\nPress any key...\n"),
              std::string::npos)
        << screen;
    // The name in full finds its letters, under its conference's name.
    EXPECT_NE(screen.find("Conference #0 [Main Board]:\n" + rob), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n4 letters found.\nPress any key...\n"), std::string::npos) << screen;
    // The log keeps its lines: none of these.
    EXPECT_EQ(joined(lines_of(from_the_searches(sandbox.read_file("LOG")))),
              joined(concatenated(
                  {search_section("History of rob :", {}),
                   search_section("History of subject 'hell' :", {}),
                   search_section("History of nobody :", {}),
                   search_section(
                       "History of " + rob + " :",
                       {rob + "  All                       - 03-14-26 10:00 (#1)",
                        rob + "  " + rob + "  - 03-14-26 10:00 (#2)",
                        "Ann                       rob swindell (ON WINDOWS  - 03-14-26 10:00 (#3)",
                        rob + "  All                       - 03-14-26 10:00 (#4)"})})));
    screens.push_back(screen);
  }
  EXPECT_EQ(screens[0], screens[1]);
}

// ---------------------------------------------------------------------------------------------
// On a real terminal.

class HistoryOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests need it";
  }
  // Starts brental on the packet; afterwards the shell reports its status.
  void start() {
    const std::string command =
        shell_quoted(sandbox_.program_dir() + "/brental") + " " + kPacket + "; " + kReportTerminal;
    std::string output;
    ASSERT_TRUE(pane_.start(command, &output)) << output;
    ASSERT_TRUE(pane_.wait_for_text(kMenuLastItem)) << pane_.capture();
  }

  Sandbox sandbox_;
  TmuxSession pane_{sandbox_};
};

TEST_F(HistoryOnATerminal, ColoursAndThePagingPrompt) {
  tools::PacketPlan plan;
  std::vector<tools::MessagePlan> messages = {numbered_message("1", "Alice", "Alice", "Self"),
                                              numbered_message("2", "Bob", "ALICE", "Hi")};
  for (int i = 3; i <= 21; ++i)
    messages.push_back(numbered_message(std::to_string(i), "alice", "All", "Hi"));
  plan.conferences = {conference_of(0, "Main Board", messages)};
  sandbox_.make_packet(plan, kPacket);
  start();

  pane_.send_keys("9");
  ASSERT_TRUE(pane_.wait_for_text("History for ->")) << pane_.capture();
  pane_.send_keys("alice");
  pane_.send_keys("Enter");
  ASSERT_TRUE(pane_.wait_for_text("Press any key to continue...")) << pane_.capture();
  TerminalScreen screen(pane_.capture(true));
  // The heading: the query in yellow, the rest light grey.
  const int heading = screen.last_row("History of alice :");
  ASSERT_GE(heading, 0) << pane_.capture();
  const TerminalLine& heading_cells = screen.row(static_cast<size_t>(heading));
  for (size_t c = 0; c < heading_cells.size(); ++c) {
    EXPECT_EQ(pc_colour(heading_cells[c].foreground), c >= 11 && c < 16 ? 14 : 7) << c;
  }
  // A message to oneself: one line, From in light green. A message to the
  // person: To in light green. The rest of the line green.
  struct Line {
    int offset;  // rows after the heading
    size_t light_from, light_to;
  } lines[] = {{3, 0, 25}, {4, 26, 51}, {5, 0, 25}};
  for (const Line& line : lines) {
    const TerminalLine& cells = screen.row(static_cast<size_t>(heading + line.offset));
    SCOPED_TRACE(text_of(cells));
    ASSERT_EQ(cells.size(), 73u);
    for (size_t c = 0; c < cells.size(); ++c) {
      const bool light = c >= line.light_from && c < line.light_to;
      EXPECT_EQ(pc_colour(cells[c].foreground), light ? 10 : 2) << "column " << c;
    }
  }
  EXPECT_EQ(screen.text(static_cast<size_t>(heading + 5)).substr(0, 5), "alice");
  // The pause, in light grey, right under the 20th match; the 21st waits.
  const int pause = screen.last_row("Press any key to continue...");
  EXPECT_EQ(pause, heading + 3 + 20);
  EXPECT_EQ(pc_colour(screen.row(static_cast<size_t>(pause))[0].foreground), 7);
  EXPECT_EQ(pane_.capture().find("(#21)"), std::string::npos);

  pane_.send_keys("x");
  ASSERT_TRUE(pane_.wait_for_text("Press any key...\n")) << pane_.capture();
  screen = TerminalScreen(pane_.capture(true));
  const std::string pane = pane_.capture();
  EXPECT_EQ(pane.find("Press any key to continue..."), std::string::npos) << pane;
  // The 21st match stands where the prompt was, the count of letters found
  // and the close right under it.
  const int last = screen.last_row("alice                     All");
  EXPECT_EQ(last, pause);
  EXPECT_NE(screen.text(static_cast<size_t>(last)).find("(#21)"), std::string::npos) << pane;
  EXPECT_EQ(screen.last_row("21 letters found."), last + 1) << pane;
  EXPECT_EQ(screen.last_row("Press any key..."), last + 2) << pane;

  pane_.send_keys("x");
  ASSERT_TRUE(pane_.wait_for_text(kMenuLastItem, 2)) << pane_.capture();
  pane_.send_keys("Escape");
  ASSERT_TRUE(pane_.wait_for_text("\nDONE")) << pane_.capture();
  EXPECT_NE(pane_.capture().find("EXIT=0\n"), std::string::npos) << pane_.capture();
}

// The search reads the packet the run keeps in memory, not the scratch
// files: one gone while the menu waits is not missed.
TEST_F(HistoryOnATerminal, PacketFileGoneWhileTheMenuWaits) {
  tools::PacketPlan plan;
  plan.conferences = {conference_of(0, "Main Board", from_alice(3))};
  sandbox_.make_packet(plan, kPacket);
  start();
  ASSERT_TRUE(sandbox_.exists("TEMPDIR.QWK/MESSAGES.DAT"));
  fs::remove(sandbox_.path("TEMPDIR.QWK/MESSAGES.DAT"));

  pane_.send_keys("8");
  ASSERT_TRUE(pane_.wait_for_text("Subject ->")) << pane_.capture();
  pane_.send_keys("Hi");
  pane_.send_keys("Enter");
  ASSERT_TRUE(pane_.wait_for_text("Press any key...\n")) << pane_.capture();
  std::string pane = pane_.capture();
  EXPECT_NE(pane.find("Subject ->Hi\n\nHistory of subject 'Hi' :\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Alice                     All                       - 03-14-26 10:00 (#3)\n"
                      "3 letters found.\n"),
            std::string::npos)
      << pane;
  EXPECT_EQ(pane.find("Could not open"), std::string::npos) << pane;

  pane_.send_keys("x");
  ASSERT_TRUE(pane_.wait_for_text(kMenuLastItem, 2)) << pane_.capture();
  pane_.send_keys("Escape");
  ASSERT_TRUE(pane_.wait_for_text("\nDONE")) << pane_.capture();
  pane = pane_.capture();
  EXPECT_NE(pane.find("EXIT=0\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("TTY=icanon echo\n"), std::string::npos) << pane;
  EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
}

}  // namespace
}  // namespace brental::testing
