#include "reports/conversations_report.h"

#include "reports/report_model.h"
#include "util/text_helpers.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

// Before the rows 17, 41, 65, ... counted from the heading's 0, as the top
// lists pause.
bool pause_before(int row) {
  return row % 24 == 17;
}

// A name in a column of 25, filled with blanks unless it ends the line: a
// full name cut by its display width.
void name_column(LineBuilder& lines, const std::string& name, bool full_names, bool last,
                 std::string& shown) {
  shown.clear();
  if (full_names) {
    append_in_columns(shown, name, 25);
    lines.utf8_text(shown);
  } else {
    shown.assign(name, 0, 25);
    lines.text(shown);
  }
  const int width = full_names ? display_width(shown) : static_cast<int>(shown.size());
  if (!last && width < 25) lines.text(std::string(static_cast<size_t>(25 - width), ' '));
}

}  // namespace

std::string kilobytes_text(int64_t bytes) {
  const int64_t tenths = (bytes * 10 + 512) / 1024;
  return string_printf("%lld.%lld", static_cast<long long>(tenths / 10),
                       static_cast<long long>(tenths % 10));
}

std::string thread_days_text(const ThreadFigures& thread) {
  return iso_date(thread.first_day) + " - " + iso_date(thread.last_day);
}

std::vector<StyledLine> conversation_lines(const ConversationFigures& figures, bool full_names,
                                           int attribute) {
  LineBuilder lines(attribute);
  int row = 0;
  const auto next_row = [&] {
    if (pause_before(++row)) lines.pause_here();
  };
  std::string shown;
  lines.colour(7).text("Conversations: the writers by messages\r\n");
  next_row();
  lines.colour(15).text("Writer                    Messages Originals Replies Received    KB\r\n");
  int number = 0;
  for (const WriterConversations& writer : figures.writers) {
    next_row();
    lines.colour(++number % 2 == 1 ? 10 : 2);
    name_column(lines, writer.name, full_names, false, shown);
    lines.text(string_printf(" %8d %9d %7d %8d %5s\r\n", writer.messages, writer.originals,
                             writer.replies, writer.replies_received,
                             kilobytes_text(writer.bytes).c_str()));
  }
  next_row();
  lines.colour(7).text(string_printf(
      "[Total: %lld originals, %lld replies, %lld answering a message of the run]\r\n",
      static_cast<long long>(figures.originals), static_cast<long long>(figures.replies),
      static_cast<long long>(figures.answered_in_run)));
  next_row();
  lines.text("\r\n");
  next_row();
  lines.text(string_printf("The longest threads (%zu of two or more messages):\r\n",
                           figures.threads.size()));
  next_row();
  lines.colour(15).text("Messages Writers Days                    Subject\r\n");
  number = 0;
  for (const ThreadFigures& thread : figures.threads) {
    if (static_cast<size_t>(number) == kThreadsShown) break;
    next_row();
    lines.colour(++number % 2 == 1 ? 10 : 2);
    lines.text(string_printf("%8d %7d %-23s ", thread.messages, thread.writers,
                             thread_days_text(thread).c_str()));
    name_column(lines, thread.subject, full_names, true, shown);
    lines.end_line();
  }
  lines.colour(7).text(string_printf("[Total: %zu writers]      ", figures.writers.size()));
  return lines.take();
}

}  // namespace brental
