/*
 * Builds a ranked name list as styled lines without printing anything. The kind of list selects a
 * table and its texts; a ranked copy is then walked once, each entry giving a name column, a
 * count, a percentage and a bar. The percentage is of all headers read but the bar is relative to
 * the top entry, so the two use different scales.
 */
#include "reports/top_lists.h"

#include <algorithm>

#include "reports/report_format.h"
#include "util/text_helpers.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

struct TopListTexts {
  const char* heading;
  const char* total_noun;  // in the closing "[Total: n ...]" line
};

const TopListTexts& texts_of(TopList list) {
  static constexpr TopListTexts kSenders{"Top mail senders (in descending order):\r\n", "persons"};
  static constexpr TopListTexts kSubjects{"Top subjects (in descending order):\r\n", "subjects"};
  static constexpr TopListTexts kReceivers{"Top receivers (in descending order):\r\n", "persons"};
  switch (list) {
    case TopList::senders:
      return kSenders;
    case TopList::subjects:
      return kSubjects;
    case TopList::receivers:
      break;
  }
  return kReceivers;
}

const NameTable& table_of(const Statistics& statistics, TopList list) {
  switch (list) {
    case TopList::senders:
      return statistics.senders;
    case TopList::subjects:
      return statistics.subjects;
    case TopList::receivers:
      break;
  }
  return statistics.receivers;
}

// Before the entries 17, 41, 65, ...
bool pause_before(int entry) {
  return entry % 24 == 17;
}

}  // namespace

std::vector<StyledLine> top_list_lines(const Statistics& statistics, TopList list, int attribute) {
  const NameTable& table = table_of(statistics, list);
  const TopListTexts& texts = texts_of(list);
  // A sorted copy: the table itself stays in the order of first appearance, which its index relies
  // on.
  const std::vector<NameTally> entries = ranked(table);
  // The first entry has the largest count.
  const int32_t largest = entries.empty() ? 0 : entries.front().count;

  LineBuilder lines(attribute);
  lines.colour(7).text(texts.heading);
  int number = 0;
  std::string shown;
  for (const NameTally& entry : entries) {
    ++number;
    if (pause_before(number)) lines.pause_here();
    lines.colour(number % 2 == 1 ? 10 : 2);
    if (statistics.full_names) {
      // The full name cut to the column by its display width.
      shown.clear();
      append_in_columns(shown, entry.name, 25);
      lines.utf8_text(shown);
    } else {
      // The format pads but does not cut; these names come from 25-byte header fields, so the
      // columns still line up.
      lines.text(string_printf("%-25s", entry.name.c_str()));
    }
    lines.text(string_printf(" %3d  %2d%% : ", entry.count,
                             scaled(entry.count, 100, statistics.message_total)));
    // With a largest count of 50, an entry of 20 gets 20 * 40 / 50 = 16 stars, and an entry of 1
    // gets none.
    lines.bar(stars(scaled(entry.count, 40, largest))).end_line();
  }
  lines.colour(7).text(string_printf("[Total: %d %s]      ", table.size(), texts.total_noun));
  return lines.take();
}

}  // namespace brental
