// Lines as data: the runs a LineBuilder makes, each in one attribute, the
// log's own copy, the marks of a marked text, and where lines end and pause.
#include "console/styled_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brental {
namespace {

// A line's runs as "attribute:text|...".
std::string runs_of(const StyledLine& line) {
  std::string out;
  for (const TextRun& run : line.runs) out += std::to_string(run.attribute) + ":" + run.text + "|";
  return out;
}

TEST(LineBuilder, AttributesAndJoinedRuns) {
  LineBuilder lines(0x1E);  // yellow on blue
  lines.text("a").text("b").colour(4).text("c").background(2).text("d").attribute(0x70).text("e");
  lines.colour(0x70 & 0x0F).text("f");  // the same attribute again joins the run
  const std::vector<StyledLine> taken = lines.take();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(runs_of(taken[0]), "30:ab|20:c|36:d|112:ef|");
  EXPECT_EQ(taken[0].text(), "abcdef");
  EXPECT_EQ(taken[0].log_text(), "abcdef");
}

TEST(LineBuilder, LineFeedsEndLinesAndTheLogHasItsOwnCopy) {
  LineBuilder lines(7);
  lines.text("one\r\ntwo\r\n").text_and_log("\xDF", "#").text_and_log("screen only", "");
  lines.pause_here().end_line().text("four");
  const std::vector<StyledLine> taken = lines.take();
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].text(), "one\r\n");
  EXPECT_EQ(taken[1].text(), "two\r\n");
  EXPECT_EQ(taken[2].text(), "\xDFscreen only\r\n");
  EXPECT_EQ(taken[2].log_text(), "#\r\n");
  EXPECT_TRUE(taken[2].pause_before);
  EXPECT_FALSE(taken[1].pause_before);
  EXPECT_FALSE(taken[3].pause_before);
  // The unfinished last line is taken too, without a line end.
  EXPECT_EQ(taken[3].text(), "four");
  EXPECT_TRUE(lines.take().empty());
}

TEST(LineBuilder, MarkedText) {
  const struct {
    const char* text;
    int base;
    bool logged;
    const char* runs;
    const char* log;
  } cases[] = {
      {"a ~b~ c", 3, true, "3:a |14:b|3: c|", "a b c"},
      // "~~" is one '~' and switches nothing.
      {"x~~y", 3, true, "3:x~y|", "x~y"},
      // An odd mark leaves the rest highlighted; afterwards the base holds.
      {"~tail", 3, true, "14:tail|", "tail"},
      // Base -1 is the attribute in use (7 here).
      {"n ~m~", kCurrentAttribute, true, "7:n |14:m|", "n m"},
      {"~m~", 3, false, "14:m|", ""},
  };
  for (const auto& c : cases) {
    LineBuilder lines(7);
    lines.marked(c.base, 14, c.text, c.logged);
    EXPECT_EQ(lines.attribute(), c.base < 0 ? 7 : c.base) << c.text;
    const std::vector<StyledLine> taken = lines.take();
    ASSERT_EQ(taken.size(), 1u) << c.text;
    EXPECT_EQ(runs_of(taken[0]), c.runs) << c.text;
    EXPECT_EQ(taken[0].log_text(), c.log) << c.text;
  }
}

}  // namespace
}  // namespace brental
