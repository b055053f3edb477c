// Report pages on a real terminal smaller than the 25 rows the reports were
// made for: every line is seen before it scrolls away, Escape at a pause
// leaves the report, and bars stop at the right edge. A tmux pane of the
// size asked for, typed into and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

constexpr const char* kPause = "Press any key to continue...";
constexpr const char* kClose = "Press any key...";
constexpr int kSenders = 700;

// 700 senders with 1 to 9 messages each, so that the bars differ.
tools::PacketPlan many_senders() {
  tools::ConferencePlan board;
  board.number = 0;
  board.name = "Main Board";
  for (int i = 1; i <= kSenders; ++i) {
    for (int n = 0; n <= i * 7 % 9; ++n) {
      board.messages.push_back(
          message("03-14-26", "10:00", printf_string("Sender %03d", i), "All", "Many"));
    }
  }
  tools::PacketPlan spec;
  spec.conferences = {board};
  return spec;
}

std::vector<std::string> rows_of(const std::string& pane) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < pane.size()) {
    size_t end = pane.find('\n', start);
    if (end == std::string::npos) end = pane.size();
    rows.push_back(pane.substr(start, end - start));
    start = end + 1;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Size {
  int columns;
  int rows;
};

class PagingTest : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests need it";
    sandbox_.make_packet(many_senders(), "MANY.QWK");
    const std::string command = shell_quoted(sandbox_.program_dir() + "/brental") +
                                " MANY.QWK '!LOG'; echo EXIT=$?; sleep 600";
    std::string output;
    ASSERT_TRUE(pane_.start_sized(command, GetParam().columns, GetParam().rows, &output)) << output;
    ASSERT_TRUE(pane_.wait_for_text("ESC - quit")) << pane_.capture();
  }

  // The visible rows once the screen ends in a prompt and its first row is
  // no longer after (the page before).
  std::vector<std::string> next_page(const std::string& after) {
    std::vector<std::string> rows;
    const bool ready = pane_.wait_for([&](const std::string&) {
      rows = rows_of(pane_.capture_visible());
      return !rows.empty() && rows.front() != after &&
             (rows.back() == kPause || ends_with(rows.back(), kClose));
    });
    EXPECT_TRUE(ready) << pane_.capture_visible();
    return rows;
  }

  // The entries of the top list the log holds, without their line ends.
  std::vector<std::string> logged_entries() {
    std::vector<std::string> entries;
    for (const std::string& line : rows_of(sandbox_.read_file("LOG"))) {
      if (line.rfind("Sender ", 0) == 0) entries.push_back(line);
    }
    return entries;
  }

  Sandbox sandbox_;
  TmuxSession pane_{sandbox_};
};

// Page by page through the top senders: the pages together hold every
// entry once, in order, and the first page begins with the heading. Each
// bar stops at the last column and the log keeps it whole.
TEST_P(PagingTest, EveryEntryIsSeenAndBarsStopAtTheEdge) {
  const Size size = GetParam();
  pane_.send_keys("4");
  std::vector<std::string> seen;
  std::string first_row;
  int pages = 0;
  for (;;) {
    const std::vector<std::string> page = next_page(first_row);
    if (page.empty() || ::testing::Test::HasFailure()) break;
    ++pages;
    first_row = page.front();
    EXPECT_LE(page.size(), static_cast<size_t>(size.rows));
    if (pages == 1) {
      EXPECT_EQ(page.front(), "Top mail senders (in descending order):");
    }
    // The last page is not full: the rows above the new ones are the
    // page before's.
    size_t new_from = 0;
    if (ends_with(page.back(), kClose) && !seen.empty()) {
      for (size_t r = 0; r < page.size(); ++r) {
        if (page[r] == seen.back()) new_from = r + 1;
      }
    }
    for (size_t r = new_from; r < page.size(); ++r) {
      const std::string& row = page[r];
      EXPECT_NE(row.rfind("*", 0), 0u) << "a bar wrapped:\n" << pane_.capture_visible();
      if (row.rfind("Sender ", 0) == 0) seen.push_back(row);
    }
    if (ends_with(page.back(), kClose)) break;
    pane_.send_keys("x");
  }
  // The log is whole once the run has ended.
  pane_.send_keys("x");
  pane_.send_keys("Escape");
  ASSERT_TRUE(pane_.wait_for_text("EXIT=0")) << pane_.capture();
  const std::vector<std::string> logged = logged_entries();
  ASSERT_EQ(logged.size(), static_cast<size_t>(kSenders));
  ASSERT_EQ(seen.size(), logged.size()) << "pages: " << pages;
  for (size_t i = 0; i < logged.size(); ++i) {
    // The screen shows the bar up to the last column, the log all of it.
    EXPECT_EQ(seen[i], logged[i].substr(0, static_cast<size_t>(size.columns))) << i;
  }
  // At 60 columns the longest bars were cut.
  if (size.columns < 78) {
    EXPECT_GT(logged.front().size(), static_cast<size_t>(size.columns));
  }
  // The heading, the entries and the total line, a row less than the
  // screen per page: the prompt's row.
  const int lines = 1 + kSenders + 1;
  EXPECT_EQ(pages, (lines + size.rows - 2) / (size.rows - 1));
}

// Escape at the second pause: back at the menu; the log holds the heading,
// the two pages shown and the line end that ends every report.
TEST_P(PagingTest, EscapeAtAPauseLeavesTheReport) {
  const Size size = GetParam();
  pane_.send_keys("4");
  const std::vector<std::string> first = next_page("");
  pane_.send_keys("x");
  const std::vector<std::string> second = next_page(first.front());
  ASSERT_EQ(second.back(), kPause);
  pane_.send_keys("Escape");
  ASSERT_TRUE(pane_.wait_for([](const std::string& pane) {
    return count_of(pane, "ESC - quit") == 2;
  })) << pane_.capture();
  pane_.send_keys("Escape");
  ASSERT_TRUE(pane_.wait_for_text("EXIT=0")) << pane_.capture();
  const size_t shown = 2 * static_cast<size_t>(size.rows - 1) - 1;
  const std::vector<std::string> logged = logged_entries();
  EXPECT_EQ(logged.size(), shown);
  const std::string log = sandbox_.read_file("LOG");
  EXPECT_TRUE(ends_with(log, logged.back() + "\n\n")) << log;
  EXPECT_EQ(count_of(log, "Top mail senders"), 1);
}

// The hour graph's first lines stay on the screen until a key is pressed.
TEST_P(PagingTest, TheHourGraphBeginsOnTheFirstPage) {
  pane_.send_keys("1");
  const std::vector<std::string> page = next_page("");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.front(), "Write Graph :");
  EXPECT_EQ(page.back(), kPause);
  pane_.send_keys("x");
  const std::vector<std::string> rest = next_page(page.front());
  ASSERT_FALSE(rest.empty());
  EXPECT_TRUE(ends_with(rest.back(), kClose));
  EXPECT_NE(count_of(pane_.capture_visible(), "23-00h"), 0) << pane_.capture_visible();
}

// The window made smaller at the menu (SIGWINCH): the next report pages
// by the new size.
TEST(Paging, FollowsTheWindowSize) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests need it";
  Sandbox sandbox;
  sandbox.make_packet(many_senders(), "MANY.QWK");
  TmuxSession pane(sandbox);
  const std::string command =
      shell_quoted(sandbox.program_dir() + "/brental") + " MANY.QWK; echo EXIT=$?; sleep 600";
  std::string output;
  ASSERT_TRUE(pane.start_sized(command, 100, 50, &output)) << output;
  ASSERT_TRUE(pane.wait_for_text("ESC - quit")) << pane.capture();
  pane.resize(60, 20);
  pane.send_keys("4");
  std::vector<std::string> rows;
  ASSERT_TRUE(pane.wait_for([&](const std::string&) {
    rows = rows_of(pane.capture_visible());
    return !rows.empty() && rows.back() == kPause;
  })) << pane.capture_visible();
  EXPECT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows.front(), "Top mail senders (in descending order):");
  pane.send_keys("Escape");
  ASSERT_TRUE(pane.wait_for_text("ESC - quit", 2)) << pane.capture();
  pane.send_keys("Escape");
  ASSERT_TRUE(pane.wait_for_text("EXIT=0")) << pane.capture();
}

INSTANTIATE_TEST_SUITE_P(SmallTerminals, PagingTest, ::testing::Values(Size{80, 24}, Size{60, 20}),
                         [](const ::testing::TestParamInfo<Size>& param_info) {
                           return std::to_string(param_info.param.columns) + "x" +
                                  std::to_string(param_info.param.rows);
                         });

}  // namespace
}  // namespace brental::testing
