// The pager: the prompts every report shares, shown on the screen only.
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

}  // namespace
}  // namespace brental
