// The main menu on the screen model: its box, the logging line, and what
// each key does.
#include "driver/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/program.h"
#include "platform/env_posix.h"
#include "support/screen_model.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::padded;
using testing::ScreenModel;
using testing::StringFile;

struct MenuItem {
  std::string key;
  std::string text;
};

const std::vector<MenuItem> kMenuItems = {
    {"1", "Write graph"},
    {"2", "Write compressed graph"},
    {"3", "Display 6-hour splitted info"},
    {"4", "Who wrote the most letters"},
    {"5", "Most popular subjects"},
    {"6", "Top letter receivers"},
    {"7", "Write graph (day)"},
    {"8", "History of a subject"},
    {"9", "History of a somebody"},
    {"A", "Number written on each day*"},
    {"B", "Conversations"},
    {"ESC", "quit"},
};

class MenuTest : public ::testing::Test {
 protected:
  // The 14 box rows from first_row, in CP437, keys green, the rest white.
  void expect_box_at(int first_row) {
    const std::string border(40, '\xC4');
    EXPECT_EQ(screen.text(first_row), "\xDA" + border + "\xBF");
    EXPECT_EQ(screen.text(first_row + 13), "\xC0" + border + "\xD9");
    EXPECT_EQ(screen.text(first_row + 1), "\xB3 1 - Write graph" + std::string(24, ' ') + "\xB3");
    for (int r : {first_row, first_row + 13}) {
      for (int c = 0; c < 42; ++c) EXPECT_EQ(screen.cell(r, c).attribute, 15) << r << "," << c;
    }
    for (size_t i = 0; i < kMenuItems.size(); ++i) {
      const MenuItem& item = kMenuItems[i];
      const int row = first_row + 1 + static_cast<int>(i);
      SCOPED_TRACE(item.text);
      EXPECT_EQ(screen.text(row), "\xB3" + padded(" " + item.key + " - " + item.text, 40) + "\xB3");
      for (int c = 0; c < 42; ++c) {
        const bool key = c >= 2 && c < 2 + static_cast<int>(item.key.size());
        EXPECT_EQ(screen.cell(row, c).attribute, key ? 2 : 15) << "column " << c;
      }
    }
  }

  ScreenModel screen;
  PosixEnv env;
  Program program{env, screen};
};

TEST_F(MenuTest, BoxWithoutLogFile) {
  screen.add_keys("1");
  EXPECT_EQ(show_menu(program), MenuChoice::hour_graph);
  expect_box_at(0);
  EXPECT_EQ(screen.row(), 14);
  EXPECT_EQ(screen.column(), 0);
  EXPECT_EQ(screen.all_text().find("Logging"), std::string::npos);
  EXPECT_EQ(screen.attribute(), 7);
}

TEST_F(MenuTest, LoggingLineAboveTheBoxWhenLogging) {
  std::string log;
  program.printer.set_log_file(std::make_unique<StringFile>(&log));
  screen.add_keys("\x1b");
  EXPECT_EQ(show_menu(program), MenuChoice::quit);
  EXPECT_EQ(screen.text(0), "");
  EXPECT_EQ(screen.text(1), "Logging is on.");
  for (int c = 0; c < 14; ++c) EXPECT_EQ(screen.cell(1, c).attribute, 10) << c;
  expect_box_at(2);
  EXPECT_EQ(log, "");  // the menu is never logged
  EXPECT_EQ(screen.attribute(), 7);
}

TEST(Menu, KeysAndResults) {
  struct Case {
    std::string keys;
    MenuChoice result;
    int keys_read;
  } cases[] = {
      {"1", MenuChoice::hour_graph, 1},
      {"9", MenuChoice::person_history, 1},
      {"5", MenuChoice::top_subjects, 1},
      {"A", MenuChoice::daily_counts, 1},
      {"a", MenuChoice::daily_counts, 1},  // folded to upper case
      {"B", MenuChoice::conversations, 1},
      {"b", MenuChoice::conversations, 1},
      {"\x1b", MenuChoice::quit, 1},                  // Escape
      {"", MenuChoice::quit, 0},                      // end of input counts as Escape
      {"0C\r\n c*z5x", MenuChoice::top_subjects, 9},  // ignored without a sign until a valid key
      {"/:@C`c{\x7f\xe1\x01"
       "2",
       MenuChoice::compressed_graph, 11},  // neighbours of the valid keys
      {"0\x1b"
       "1",
       MenuChoice::quit, 2},
      {"xa9", MenuChoice::daily_counts, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keys: " + c.keys);
    ScreenModel screen(c.keys);
    PosixEnv env;
    Program program(env, screen);
    EXPECT_EQ(show_menu(program), c.result);
    EXPECT_EQ(screen.keys_read(), c.keys_read);
    // Nothing below the box: ignored keys leave no sign.
    EXPECT_EQ(screen.row(), 14);
    EXPECT_EQ(screen.column(), 0);
    EXPECT_EQ(screen.rows(), 15);
    EXPECT_EQ(screen.text(14), "");
  }
}

}  // namespace
}  // namespace brental
