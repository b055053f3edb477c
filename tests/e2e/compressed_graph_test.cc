// Menu entry 2 draws two hours a line. Wherever the screen has no colours
// (a pipe, NO_COLOR) both hours of a pair stay visible in glyphs alone, as
// in the log; in colour the two hours are told apart by their colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/terminal_screen.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

const std::string kFull = "\u2588", kUpper = "\u2580", kLower = "\u2584";

// Colours as the terminal numbers them.
constexpr int kBlack = 0;
constexpr int kBlue = 4;         // PC 1: the odd hour
constexpr int kLightGreen = 10;  // PC 10: the even hour

struct HourPair {
  const char* comment;
  int even_hour;
  int even_count, odd_count;  // the largest hour has 14: a bar is 5 cells a message
  const char* label;
  int both, even_alone, odd_alone;  // cells
};
const HourPair kPairs[] = {
    {"equal and largest", 0, 14, 14, "00-02h : ", 70, 0, 0},
    {"the even hour alone", 2, 7, 0, "02-04h : ", 0, 35, 0},
    {"the odd hour alone", 4, 0, 7, "04-06h : ", 0, 0, 35},
    {"the odd hour longer", 6, 2, 6, "06-08h : ", 10, 0, 20},
    {"the even hour longer", 8, 6, 2, "08-10h : ", 10, 20, 0},
    {"neither", 10, 0, 0, "10-12h : ", 0, 0, 0},
    {"a few in the odd hour of 20-22h", 20, 1, 7, "20-22h : ", 5, 0, 30},
};

tools::PacketPlan hour_pairs_packet() {
  tools::ConferencePlan main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  for (const HourPair& pair : kPairs) {
    for (int odd = 0; odd < 2; ++odd) {
      const std::string time = printf_string("%02d:30", pair.even_hour + odd);
      for (int i = 0; i < (odd ? pair.odd_count : pair.even_count); ++i) {
        main_board.messages.push_back(message("05-04-26", time, "Alice", "Bob", "Hours"));
      }
    }
  }
  tools::PacketPlan plan;
  plan.conferences.push_back(main_board);
  return plan;
}

// The pair's line in glyphs alone: a full block where both hours reach, the
// upper half where only the even one does, the lower half for the odd one.
std::string glyph_line(const HourPair& pair) {
  return pair.label + repeated(kFull, pair.both) + repeated(kUpper, pair.even_alone) +
         repeated(kLower, pair.odd_alone);
}

TEST(CompressedGraph, BothHoursInGlyphsOnAPipeAndInTheLog) {
  Sandbox sandbox;
  sandbox.make_packet(hour_pairs_packet(), "HOURS.QWK");
  // /BW changes nothing here either.
  const RunResult run = sandbox.run({"HOURS.QWK", "/BW", "!LOG"}, "2x");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<std::string> screen = lines_of(run.out);
  const std::vector<std::string> log = lines_of(sandbox.read_file("LOG"));
  for (const HourPair& pair : kPairs) {
    SCOPED_TRACE(pair.comment);
    const std::string line = glyph_line(pair);
    EXPECT_NE(std::find(screen.begin(), screen.end(), line), screen.end()) << line << "\nin:\n"
                                                                           << run.out;
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  }
}

class CompressedGraphTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests need it";
    sandbox_.make_packet(hour_pairs_packet(), "HOURS.QWK");
  }

  // Entry 2 in a pane; the screen with its colours once the graph is shown.
  TerminalScreen graph(const std::string& environment) {
    const std::string command =
        environment + shell_quoted(sandbox_.program_dir() + "/brental") + " HOURS.QWK /BW";
    std::string output;
    EXPECT_TRUE(pane_.start(command, &output)) << output;
    EXPECT_TRUE(pane_.wait_for_text("\u2502 ESC - quit")) << pane_.capture();
    pane_.send_keys("2");
    EXPECT_TRUE(pane_.wait_for([](const std::string& text) {
      const size_t graph = text.find("Compressed Write Graph :");
      return graph != std::string::npos &&
             text.find("Press any key...", graph) != std::string::npos;
    })) << pane_.capture();
    return TerminalScreen(pane_.capture(true));
  }

  // The pair's row; a pane keeps no blanks at the end of a row.
  static int row_of(const TerminalScreen& screen, const HourPair& pair) {
    return screen.last_row(std::string(pair.label).substr(0, 8));
  }

  Sandbox sandbox_;
  TmuxSession pane_{sandbox_};
};

std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST_F(CompressedGraphTerminal, WithoutColoursBothHoursInGlyphs) {
  const TerminalScreen screen = graph("NO_COLOR=1 ");
  for (const HourPair& pair : kPairs) {
    SCOPED_TRACE(pair.comment);
    const int row = row_of(screen, pair);
    ASSERT_GE(row, 0) << pane_.capture();
    EXPECT_EQ(screen.text(static_cast<size_t>(row)), without_trailing_blanks(glyph_line(pair)));
  }
}

TEST_F(CompressedGraphTerminal, InColourTheHoursHaveColoursOfTheirOwn) {
  const TerminalScreen screen = graph("");
  for (const HourPair& pair : kPairs) {
    SCOPED_TRACE(pair.comment);
    const int row = row_of(screen, pair);
    ASSERT_GE(row, 0) << pane_.capture();
    const TerminalLine& line = screen.row(static_cast<size_t>(row));
    const size_t start = 9, both = static_cast<size_t>(pair.both);
    const size_t alone = static_cast<size_t>(pair.even_alone + pair.odd_alone);
    ASSERT_EQ(line.size(), both + alone > 0 ? start + both + alone : start - 1) << text_of(line);
    // Both hours: the upper half in the even hour's colour over the odd
    // hour's; then the longer one alone, in its own colour, on black.
    for (size_t c = start; c < line.size(); ++c) {
      const bool shared = c < start + both;
      const bool even = shared || pair.even_alone > 0;
      EXPECT_EQ(line[c].glyph, even ? kUpper : kLower) << "column " << c;
      EXPECT_EQ(line[c].foreground, even ? kLightGreen : kBlue) << "column " << c;
      EXPECT_EQ(line[c].background, shared ? kBlue : kBlack) << "column " << c;
    }
  }
}

}  // namespace
}  // namespace brental::testing
