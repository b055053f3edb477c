// The three top lists (reports 4 to 6) as lines: ranks, colours, ties,
// pauses and the plain copy in the log.
#include "reports/top_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/styled_text.h"
#include "support/styled_lines.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::attributes;
using testing::log_of;
using testing::padded;
using testing::same_attribute;
using testing::shown;
using testing::stars;

void tally(NameTable& table, const std::string& name, int times) {
  for (int i = 0; i < times; ++i) table.tally_name(name);
}

TEST(TopList, LinesColoursAndTies) {
  Statistics statistics;
  statistics.message_total = 20;
  NameTable& senders = statistics.senders;
  tally(senders, "bob", 5);
  tally(senders, "alfred", 2);
  tally(senders, "Zed", 5);
  tally(senders, "Abcdefghijklmnopqrstuvwxy", 1);  // 25 characters: no padding
  tally(senders, "carl", 7);
  tally(senders, "Alice", 5);
  const std::vector<StyledLine> lines = top_list_lines(statistics, TopList::senders, 7);

  const std::vector<std::string> entries = {
      padded("carl", 25) + "   7  35% : " + stars(40),   // the largest: 40 stars
      padded("Alice", 25) + "   5  25% : " + stars(28),  // equal counts by byte order:
      padded("Zed", 25) + "   5  25% : " + stars(28),    // capitals first
      padded("bob", 25) + "   5  25% : " + stars(28),
      padded("alfred", 25) + "   2  10% : " + stars(11),
      "Abcdefghijklmnopqrstuvwxy   1   5% : " + stars(5),
  };
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(shown(lines[0]), "Top mail senders (in descending order):");
  EXPECT_EQ(attributes(lines[0]), same_attribute(7, 39));
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i]);
    EXPECT_EQ(shown(lines[1 + i]), entries[i]);
    EXPECT_EQ(attributes(lines[1 + i]), same_attribute(i % 2 == 0 ? 10 : 2, entries[i].size()));
    EXPECT_FALSE(lines[1 + i].pause_before);
  }
  // The total has no line end: the closing prompt follows on its line.
  EXPECT_EQ(lines[7].text(), "[Total: 6 persons]      ");
  EXPECT_EQ(attributes(lines[7]), same_attribute(7, 24));

  std::string expected_log = "Top mail senders (in descending order):\n";
  for (const std::string& entry : entries) expected_log += entry + "\n";
  expected_log += "[Total: 6 persons]      ";
  EXPECT_EQ(log_of(lines), expected_log);

  // The list ranks a copy: the table keeps the order of first appearance,
  // and showing it again gives the same lines.
  std::vector<std::string> order;
  for (const NameTally& entry : senders.entries()) order.push_back(entry.name);
  EXPECT_EQ(order, (std::vector<std::string>{"bob", "alfred", "Zed", "Abcdefghijklmnopqrstuvwxy",
                                             "carl", "Alice"}));
  EXPECT_EQ(log_of(top_list_lines(statistics, TopList::senders, 7)), expected_log);
}

TEST(TopList, TheThreeListsDifferInTableHeadingAndTotal) {
  struct Case {
    TopList list;
    std::string heading;
    std::string total;
  } cases[] = {
      {TopList::senders, "Top mail senders (in descending order):", "[Total: 1 persons]      "},
      {TopList::subjects, "Top subjects (in descending order):", "[Total: 1 subjects]      "},
      {TopList::receivers, "Top receivers (in descending order):", "[Total: 1 persons]      "},
  };
  for (size_t k = 0; k < 3; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.heading);
    Statistics statistics;
    statistics.message_total = 4;
    // Only the table of this list holds the single name; the others hold
    // a name that must not appear.
    NameTable* tables[3] = {&statistics.senders, &statistics.subjects, &statistics.receivers};
    for (size_t t = 0; t < 3; ++t)
      tally(*tables[t], t == k ? "Single" : "Other table", t == k ? 3 : 1);
    const std::string entry = padded("Single", 25) + "   3  75% : " + stars(40);
    EXPECT_EQ(log_of(top_list_lines(statistics, c.list, 7)),
              c.heading + "\n" + entry + "\n" + c.total);
  }
}

TEST(TopList, LargeCountsScaleWithoutOverflow) {
  Statistics statistics;
  statistics.message_total = 2000;
  tally(statistics.subjects, "Half", 500);
  tally(statistics.subjects, "Big", 1000);
  tally(statistics.subjects, "Tiny", 49);    // 49 * 40 / 1000: one star
  tally(statistics.subjects, "Tinier", 24);  // none
  const std::vector<StyledLine> lines = top_list_lines(statistics, TopList::subjects, 7);
  EXPECT_EQ(shown(lines[1]), padded("Big", 25) + " 1000  50% : " + stars(40));
  EXPECT_EQ(shown(lines[2]), padded("Half", 25) + " 500  25% : " + stars(20));
  EXPECT_EQ(shown(lines[3]), padded("Tiny", 25) + "  49   2% : " + stars(1));
  EXPECT_EQ(shown(lines[4]), padded("Tinier", 25) + "  24   1% : ");
  EXPECT_EQ(shown(lines[5]), "[Total: 4 subjects]      ");
}

TEST(TopList, PausesBeforeEntries17And41And65) {
  struct Case {
    int entries;
    std::vector<int> pauses;  // entries that a pause comes before
  } cases[] = {
      {1, {}},         // a single entry
      {16, {}},        // the first screen holds 16
      {17, {17}},      // one prompt, before the 17th
      {40, {17}},      // every later screen 24
      {41, {17, 41}},  //
      {65, {17, 41, 65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries");
    Statistics statistics;
    statistics.message_total = 10000;
    for (int i = 1; i <= c.entries; ++i) {
      tally(statistics.receivers, "Person " + std::to_string(1000 + i), 200 - i);
    }
    const std::vector<StyledLine> lines = top_list_lines(statistics, TopList::receivers, 7);
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.entries + 2));
    std::vector<int> pauses;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].pause_before) pauses.push_back(static_cast<int>(i));  // line i is entry i
    }
    EXPECT_EQ(pauses, c.pauses);
  }
}

}  // namespace
}  // namespace brental
