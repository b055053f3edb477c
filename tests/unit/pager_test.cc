// The pager: the prompts every report shares, shown on the screen only,
// where the pauses come, leaving a report at one, and bars at the edge.
#include "console/pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/printer.h"
#include "console/styled_text.h"
#include "support/screen_model.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::ScreenModel;
using testing::StringFile;

// What the screen showed when a key was awaited, and what a clear to the
// end of the line left behind, so that prompts erased afterwards can still
// be checked.
class PromptScreen : public ScreenModel {
 public:
  struct Shown {
    int row;
    std::string text;
    int first_attribute;
  };

  int read_key() override {
    shown_at_keys.push_back({row(), text(row()), cell(row(), 0).attribute});
    return ScreenModel::read_key();
  }
  void clear_to_end_of_line() override {
    ScreenModel::clear_to_end_of_line();
    cleared.push_back({row(), column(), text(row())});
  }

  struct Cleared {
    int row;
    int column;
    std::string text_left;
  };
  std::vector<Shown> shown_at_keys;
  std::vector<Cleared> cleared;
};

TEST(Pager, PausesErasesItsPromptAndCloses) {
  PromptScreen screen;
  screen.add_keys("xyz");
  Printer printer(screen);
  std::string log;
  printer.set_log_file(std::make_unique<StringFile>(&log));
  Pager pager(printer);

  LineBuilder builder(7);
  builder.colour(10).text("first").end_line();
  builder.pause_here().colour(2).text("second").end_line();
  builder.colour(7).text("[Total: 2 persons]      ");
  pager.show(builder.take());

  // The pause stands in colour 7 on the row of the line that follows it,
  // and is erased from the first column before that line is printed.
  ASSERT_EQ(screen.shown_at_keys.size(), 2u);
  EXPECT_EQ(screen.shown_at_keys[0].row, 1);
  EXPECT_EQ(screen.shown_at_keys[0].text, "Press any key to continue...");
  EXPECT_EQ(screen.shown_at_keys[0].first_attribute, 7);
  ASSERT_FALSE(screen.cleared.empty());
  EXPECT_EQ(screen.cleared[0].row, 1);
  EXPECT_EQ(screen.cleared[0].column, 0);
  EXPECT_EQ(screen.cleared[0].text_left, "");
  EXPECT_EQ(screen.text(0), "first");
  EXPECT_EQ(screen.cell(0, 0).attribute, 10);
  EXPECT_EQ(screen.text(1), "second");
  EXPECT_EQ(screen.cell(1, 0).attribute, 2);
  // The close: "Press any key..." in 7 on the total's line, one key, a line
  // end; the log holds the lines and the line end but no prompt.
  EXPECT_EQ(screen.text(2), "[Total: 2 persons]      Press any key...");
  EXPECT_EQ(screen.cell(2, 30).attribute, 7);
  EXPECT_EQ(screen.keys_read(), 2);
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 0);
  EXPECT_EQ(screen.attribute(), 7);
  EXPECT_EQ(log, "first\nsecond\n[Total: 2 persons]      \n");
}

// Ten numbered lines; the sixth marked to pause before it, as a report for
// 25 rows marks its pages.
std::vector<StyledLine> ten_lines() {
  LineBuilder lines(7);
  for (int i = 1; i <= 10; ++i) {
    if (i == 6) lines.pause_here();
    lines.text("line " + std::to_string(i)).end_line();
  }
  return lines.take();
}

class PagerTest : public ::testing::Test {
 protected:
  PagerTest() { printer.set_log_file(std::make_unique<StringFile>(&log)); }
  ScreenModel screen;
  Printer printer{screen};
  Pager pager{printer};
  std::string log;
};

TEST(Pager, WhereThePausesCome) {
  struct Case {
    const char* what;
    int rows;
    int waits;  // key reads, the close included
  } cases[] = {
      {"a pipe: the report's own pause", 0, 2},
      {"25 rows: the report's own pause", 25, 2},
      {"6 rows: every 5 lines, the report's mark left out", 6, 2},
      {"4 rows: every 3 lines", 4, 4},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.set_screen_size(c.rows, 80);
    screen.add_keys("xxxxxxxx");
    Printer printer(screen);
    Pager pager(printer);
    pager.show(ten_lines());
    EXPECT_EQ(screen.keys_read(), c.waits) << c.what;
  }
}

// Lines wider than the screen take two rows each: on 6 rows of 20 columns
// two short lines and one wide line fill 4 of the 5 rows above the prompt's
// row, so the next wide line waits for a key. A bar is cut at the edge and
// takes one row.
TEST(Pager, WideLinesTakeTheirRows) {
  ScreenModel screen;
  screen.set_screen_size(6, 20);
  screen.add_keys("xxxxxx");
  Printer printer(screen);
  Pager pager(printer);
  LineBuilder lines(7);
  lines.text("one").end_line().text("two").end_line();
  for (char c : std::string("abc")) lines.text(std::string(30, c)).end_line();
  lines.text("bar:").bar(std::string(40, '*')).end_line();
  pager.show(lines.take());
  const std::string& written = screen.written;
  const size_t pause = written.find("Press any key to continue...");
  ASSERT_NE(pause, std::string::npos);
  EXPECT_NE(written.rfind(std::string(30, 'a'), pause), std::string::npos);
  EXPECT_EQ(written.find(std::string(30, 'b')) < pause, false);
  // b and c take 4 rows, the bar's line the fifth: no second pause.
  EXPECT_EQ(screen.keys_read(), 2);
}

TEST_F(PagerTest, EscapeAtAPauseLeavesTheReport) {
  screen.add_keys("\x1b");
  pager.show(ten_lines());
  EXPECT_EQ(screen.keys_read(), 1);  // no close after it
  EXPECT_EQ(log, "line 1\nline 2\nline 3\nline 4\nline 5\n\n");
  EXPECT_EQ(screen.all_text().find("Press any key"), std::string::npos) << screen.all_text();
}

TEST_F(PagerTest, TheEndOfPipedInputGoesOn) {
  pager.show(ten_lines());  // no keys: the input has ended
  EXPECT_EQ(testing::count_of(log, "line "), 10);
  EXPECT_EQ(log.substr(log.size() - 9), "line 10\n\n");
}

TEST_F(PagerTest, BarsStopAtTheRightEdge) {
  screen.set_screen_size(25, 20);
  LineBuilder lines(7);
  lines.text("0123456789:").bar(std::string(30, '*')).text(" end").end_line();
  lines.text("short:").bar("***").end_line();
  printer.print(lines.take());
  // To column 20; the text after a bar is not cut (this model is 80 wide).
  EXPECT_EQ(screen.text(0), "0123456789:********* end");
  EXPECT_EQ(screen.text(1), "short:***");
  EXPECT_EQ(log, "0123456789:" + std::string(30, '*') + " end\nshort:***\n");
}

}  // namespace
}  // namespace brental
