// The reports of the built program, read back from the log file and from
// the screen text. The expected text is written out here, worked out by hand
// from the packets' messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

const std::string kDashes(75, '-');
const std::string kLines78 = repeated("\u2500", 78);

// Reports the first line that differs, with its neighbours.
void expect_same_lines(const std::vector<std::string>& actual,
                       const std::vector<std::string>& expected, const std::string& what) {
  const size_t common = std::min(actual.size(), expected.size());
  for (size_t i = 0; i < common; ++i) {
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << what << ": line " << i + 1 << " differs\n  actual:   [" << actual[i]
                    << "]\n  expected: [" << expected[i] << "]";
      return;
    }
  }
  EXPECT_EQ(actual.size(), expected.size())
      << what << ": "
      << (actual.size() > expected.size() ? "extra line [" + actual[common]
                                          : "missing line [" + expected[common])
      << "]";
}

// A small packet made by hand: hours with zero counts, equal half bars,
// either half longer, a time that counts no hour and one that reads as 7,
// and names that tie, differ only in case, carry a reply prefix, a tilde,
// an accented letter or a control byte.
tools::PacketPlan hand_made_packet() {
  struct Row {
    const char* time;
    const char* from;
    const char* to;
    const char* subject;
  } rows[] = {
      {"00:05", "Zoe", "All", "Re: Hello"},
      {"00:10", "adam", "All", "RE:Hello"},
      {"00:20", "Bob", "Zoe", "hello"},
      {"01:00", "bob", "Bob", "Parts, wanted"},
      {"03:00", "Zoe", "all", "News"},
      {"03:30", "Carol", "Bob", "News"},
      {"04:00", "Dave", "All", "Re: Re: Hello"},
      {"04:59", "Eve", "All", "Meeting"},
      {"05:00", "Eve", "Dave", "Meeting"},
      {"05:01", "ADAM", "Eve", "Meeting"},
      {"7:30", "Frank", "All", "Late"},  // reads as hour 7
      {"09:00", "Gina", "All", "News"},
      {"09:10", "Gina", "Frank", "Parts, wanted"},
      {"09:20", "Hal", "All", "Parts  wanted"},
      {"09:30", "Ivy", "Gina", "Time"},
      {"09:40", "Ivy", "All", "Time"},
      {"23:59", "Jon", "All", "Late"},
      {"24:00", "Kim", "All", "Nowhere"},                // counts in the total only
      {"09:50", "M\x81ller", "Esc\x1bName", "~Tilde~"},  // a tilde is no markup here
      {"10:00", "M\x9Aller", "All", "~Tilde~"},          // accented letters keep their case
      {"10:10", "", "All", "Re: Hello"},                 // the empty name
      {"10:20", "Mzz", "All", "News"},                   // sorts before M\x81: bytes are unsigned
  };
  tools::PacketPlan plan;
  plan.bbs_name = "Hand Made BBS";
  tools::ConferencePlan main_board, second;
  main_board.number = 0;
  main_board.name = "Main Board";
  second.number = 7;
  second.name = "Second";
  int i = 0;
  for (const Row& row : rows) {
    (i++ % 3 == 2 ? second : main_board)
        .messages.push_back(message("03-14-26", row.time, row.from, row.to, row.subject));
  }
  plan.conferences = {main_board, second};
  return plan;
}

// Every report of the menu, in the log and on the screen.
TEST(Reports, HandMadePacket) {
  Sandbox sandbox;
  sandbox.make_packet(hand_made_packet(), "MYBBS.QWK");
  const RunResult run = sandbox.run({"MYBBS.QWK", "!LOG"}, "1x2x3x4x5x6x4x");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // 22 messages; hours 0: 3, 1: 1, 3, 4 and 5: 2 each, 7: 1 ("7:30"),
  // 9: 6, 10: 3, 23: 1; "24:00" counts no hour. The largest hour has 6.
  const std::vector<std::string> hour_graph = {
      "Write Graph :",
      kDashes,
      "00-01h   3, 13% :" + stars(30),
      "01-02h   1,  4% :" + stars(10),
      "02-03h   0,  0% :",
      "03-04h   2,  9% :" + stars(20),
      "04-05h   2,  9% :" + stars(20),
      "05-06h   2,  9% :" + stars(20),
      "06-07h   0,  0% :",
      "07-08h   1,  4% :" + stars(10),
      "08-09h   0,  0% :",
      "09-10h   6, 27% :" + stars(60),
      "10-11h   3, 13% :" + stars(30),
      "11-12h   0,  0% :",
      "12-13h   0,  0% :",
      "13-14h   0,  0% :",
      "14-15h   0,  0% :",
      "15-16h   0,  0% :",
      "16-17h   0,  0% :",
      "17-18h   0,  0% :",
      "18-19h   0,  0% :",
      "19-20h   0,  0% :",
      "20-21h   0,  0% :",
      "21-22h   0,  0% :",
      "22-23h   0,  0% :",
      "23-00h   1,  4% :" + stars(10),
      "",  // the closing prompt's line end
  };
  // Bars of count * 70 / 6 cells: the log shows both hours as full blocks.
  const std::string full = "\u2588", upper = "\u2580", lower = "\u2584";
  const std::vector<std::string> compressed_graph = {
      "Compressed Write Graph :",
      kDashes,
      "00-02h : " + repeated(full, 11) + repeated(upper, 24),
      "02-04h : " + repeated(lower, 23),
      "04-06h : " + repeated(full, 23),
      "06-08h : " + repeated(lower, 11),
      "08-10h : " + repeated(lower, 70),
      "10-12h : " + repeated(upper, 35),
      "12-14h : ",
      "14-16h : ",
      "16-18h : ",
      "18-20h : ",
      "20-22h : ",
      "22-00h : " + repeated(lower, 11),
      "",
  };
  const std::vector<std::string> six_hour_graph = {
      "6-hour Write Graph :",
      kDashes,
      "00-06h   10, 45% :" + stars(60),
      "06-12h   10, 45% :" + stars(60),
      "12-18h    0,  0% :",
      "18-24h    1,  4% :" + stars(6),
      kDashes,
      "Total: 22 messages",
      "",
  };
  // Names in the spelling seen first while walking the conferences; equal
  // counts in byte order, the empty name first and the accented ones last.
  const std::vector<std::string> top_senders = {
      "Top mail senders (in descending order):",
      "Eve                         2   9% : " + stars(40),
      "Gina                        2   9% : " + stars(40),
      "Ivy                         2   9% : " + stars(40),
      "Zoe                         2   9% : " + stars(40),
      "adam                        2   9% : " + stars(40),
      "bob                         2   9% : " + stars(40),
      "                            1   4% : " + stars(20),
      "Carol                       1   4% : " + stars(20),
      "Dave                        1   4% : " + stars(20),
      "Frank                       1   4% : " + stars(20),
      "Hal                         1   4% : " + stars(20),
      "Jon                         1   4% : " + stars(20),
      "Kim                         1   4% : " + stars(20),
      "Mzz                         1   4% : " + stars(20),
      "M\u00FCller                      1   4% : " + stars(20),
      "M\u00DCller                      1   4% : " + stars(20),
      "[Total: 16 persons]      ",
  };
  // "Re: Hello", "RE:Hello", "hello" and a last "Re: Hello" are one subject;
  // "Re: Re: Hello" keeps its second prefix; a comma becomes a blank.
  const std::vector<std::string> top_subjects = {
      "Top subjects (in descending order):",
      "Hello                       4  18% : " + stars(40),
      "News                        4  18% : " + stars(40),
      "Meeting                     3  13% : " + stars(30),
      "Parts  wanted               3  13% : " + stars(30),
      "Late                        2   9% : " + stars(20),
      "Time                        2   9% : " + stars(20),
      "~Tilde~                     2   9% : " + stars(20),
      "Nowhere                     1   4% : " + stars(10),
      "Re: Hello                   1   4% : " + stars(10),
      "[Total: 9 subjects]      ",
  };
  // The escape byte is shown as its glyph, never sent raw.
  const std::vector<std::string> top_receivers = {
      "Top receivers (in descending order):",
      "All                        14  63% : " + stars(40),
      "Bob                         2   9% : " + stars(5),
      "Dave                        1   4% : " + stars(2),
      "Esc\u2190Name                    1   4% : " + stars(2),
      "Eve                         1   4% : " + stars(2),
      "Frank                       1   4% : " + stars(2),
      "Gina                        1   4% : " + stars(2),
      "Zoe                         1   4% : " + stars(2),
      "[Total: 8 persons]      ",
  };

  std::vector<std::string> expected_log = {
      "",
      kLines78,
      "BBS name     : Hand Made BBS ",
      "City & state : Budapest, Hungary ",
      "Phone number : +36-1-555-0199 ",
      "Sysop        : Sam Sysop ",
      "Time & date  : 12-22-26,16:04:05 ",
      "User name    : PAT READER ",
      kLines78,
  };
  for (const std::vector<std::string>* report :
       {&hour_graph, &compressed_graph, &six_hour_graph, &top_senders, &top_subjects,
        &top_receivers, &top_senders}) {  // the senders again: the same lines
    expected_log.insert(expected_log.end(), report->begin(), report->end());
  }
  const std::string log = sandbox.read_file("LOG");
  expect_same_lines(lines_of(log), expected_log, "log");
  EXPECT_EQ(log.back(), '\n');

  // On the screen each report stands as in the log with its closing prompt:
  // on a line of its own after a graph, after the total line of a list. A
  // pipe has no colours, so the compressed graph shows its glyphs as the log
  // does.
  auto on_screen = [](std::vector<std::string> lines, bool list) {
    if (list) {
      lines.back() += "Press any key...";
    } else {
      lines.back() = "Press any key...";
    }
    return joined(lines);
  };
  for (const std::string& block : {on_screen(hour_graph, false), on_screen(compressed_graph, false),
                                   on_screen(six_hour_graph, false), on_screen(top_senders, true),
                                   on_screen(top_subjects, true), on_screen(top_receivers, true)}) {
    EXPECT_NE(run.out.find(block), std::string::npos) << "missing:\n"
                                                      << block << "\nin:\n"
                                                      << run.out;
  }
  // Eight menus: at the start and after each report; the end of input quits.
  EXPECT_EQ(count_of(run.out, "Logging is on.\n"), 8) << run.out;
}

// A list longer than a screen pauses before its 17th entry; on a pipe the
// prompt is erased and the entry stands in its place, and the log never
// holds a prompt.
TEST(Reports, TopListPagesOnAPipe) {
  tools::PacketPlan plan;
  tools::ConferencePlan main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  for (int i = 1; i <= 18; ++i) {
    main_board.messages.push_back(
        message("03-14-26", "10:00", printf_string("Sender %02d", i), "All", "Paging"));
  }
  plan.conferences = {main_board};
  Sandbox sandbox;
  sandbox.make_packet(plan, "MYBBS.QWK");
  // The report, a key for the pause, a key for the close.
  const RunResult run = sandbox.run({"MYBBS.QWK", "!LOG"}, "4xx");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  std::vector<std::string> expected = {"Top mail senders (in descending order):"};
  for (int i = 1; i <= 18; ++i) {
    expected.push_back(printf_string("Sender %02d", i) +
                       "                   1   5% : " + stars(40));
  }
  expected.push_back("[Total: 18 persons]      ");
  const std::vector<std::string> log = lines_of(sandbox.read_file("LOG"));
  ASSERT_GE(log.size(), 9u);
  expect_same_lines(std::vector<std::string>(log.begin() + 9, log.end()), expected, "log");
  // On the pipe each prompt stands once, on a line of its own where the
  // screen would overwrite it.
  std::vector<std::string> shown = expected;
  shown.insert(shown.begin() + 17, "Press any key to continue...");
  shown.back() += "Press any key...";
  EXPECT_NE(run.out.find(joined(shown)), std::string::npos) << run.out;
  EXPECT_EQ(count_of(run.out, "Press any key to continue"), 1) << run.out;
  // Both keys went to the report: the menu came back once, then the end of
  // input quit it.
  EXPECT_EQ(count_of(run.out, "ESC - quit"), 2) << run.out;
}

}  // namespace
}  // namespace brental::testing
