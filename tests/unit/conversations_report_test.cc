// Report B as lines: the columns in their order, every line within 80
// columns, the pauses of a long list, and the threads cut at 20.
#include "reports/conversations_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/report_models.h"
#include "support/styled_lines.h"
#include "util/calendar_date.h"

namespace brental {
namespace {

using testing::shown;
using testing::shown_lines;

TEST(ConversationsReport, TheLinesOfASmallRun) {
  const Statistics statistics = testing::small_statistics();
  const std::vector<StyledLine> lines = conversation_lines(
      statistics.conversations.figures(statistics.senders, statistics.subjects), false, 7);
  EXPECT_EQ(shown_lines(lines),
            (std::vector<std::string>{
                "Conversations: the writers by messages",
                "Writer                    Messages Originals Replies Received    KB",
                "Alice                            2         1       1        1   0.0",
                "bob                              2         1       1        1   0.3",
                "[Total: 2 originals, 2 replies, 2 answering a message of the run]",
                "",
                "The longest threads (1 of two or more messages):",
                "Messages Writers Days                    Subject",
                "       3       2 1994-05-03 - 1994-05-03 Hello \"world\"",
                "[Total: 2 writers]      ",
            }));
  for (const StyledLine& line : lines) EXPECT_FALSE(line.pause_before) << shown(line);
}

TEST(ConversationsReport, PausesFitsAndCuts) {
  // 40 writers with long names and large numbers, 30 threads.
  ConversationFigures figures;
  for (int i = 0; i < 40; ++i) {
    figures.writers.push_back(WriterConversations{std::string(25, 'W'), 9999999, 9999999, 9999999,
                                                  9999999, int64_t{999999} * 1024 * 1024});
  }
  for (int i = 0; i < 30; ++i) {
    const int32_t day = day_number_from(2026, 1, 1) + i;
    figures.threads.push_back(
        ThreadFigures{1, std::string(25, 'S'), 9999999 - i, 999999, day, day + 300});
  }
  const std::vector<StyledLine> lines = conversation_lines(figures, false, 7);
  // Two headings, 40 writers, the total, an empty line, two headings, 20
  // threads and the closing total.
  ASSERT_EQ(lines.size(), 2u + 40 + 1 + 1 + 2 + 20 + 1);
  std::vector<size_t> pauses;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(shown(lines[i]).size(), 79u) << shown(lines[i]);
    if (lines[i].pause_before) pauses.push_back(i);
  }
  // As the top lists: 16 rows below the heading, then 24 a screen.
  EXPECT_EQ(pauses, (std::vector<size_t>{17, 41, 65}));
  EXPECT_EQ(shown(lines[2]),
            std::string(25, 'W') + "  9999999   9999999 9999999  9999999 " + "1023998976.0");
  EXPECT_EQ(shown(lines[lines.size() - 2]),
            " 9999980  999999 2026-01-20 - 2026-11-16 " + std::string(25, 'S'));
}

}  // namespace
}  // namespace brental
