#include "console/pager.h"

#include <gtest/gtest.h>

#include "support/screen_model.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::ScreenModel;
using testing::StringFile;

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
