// The three hour graphs (reports 1 to 3) as lines: their text, the attribute
// of every character, and the plain copy in the log.
#include "reports/hour_graphs.h"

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
using testing::same_attribute;
using testing::shown;
using testing::stars;

// The label colour of each hour.
constexpr int kHourColour[24] = {14, 14, 14, 10, 10, 2, 2, 9,  9,  9,  9,  9,
                                 9,  9,  9,  9,  9,  2, 2, 10, 10, 10, 14, 14};

const std::string kSeparator(75, '-');

// ---------------------------------------------------------------------------
// Hour graph

struct HourLine {
  int hour;
  int count;
  std::string text;  // the whole line as shown
  int stars;
  int bar_colour;
};

// Label and numbers in the hour's colour, the colon in 7, the bar in its
// colour.
void expect_hour_line(const StyledLine& line, const HourLine& expected) {
  SCOPED_TRACE("hour " + std::to_string(expected.hour) + " count " +
               std::to_string(expected.count));
  EXPECT_EQ(shown(line), expected.text);
  const size_t colon = expected.text.find(':');
  const int colour = kHourColour[expected.hour];
  EXPECT_EQ(attributes(line, 0, colon), same_attribute(colour, colon));
  EXPECT_EQ(attributes(line, colon, colon + 1), "7 ");
  EXPECT_EQ(attributes(line, colon + 1),
            same_attribute(expected.bar_colour, static_cast<size_t>(expected.stars)));
}

TEST(HourGraph, BarColoursAtTheThresholds) {
  Statistics statistics;
  statistics.message_total = 1000;  // more than the hours hold: date-filtered ones count too
  statistics.max_hour_count = 100;
  const std::vector<HourLine> expected = {
      {0, 10, "00-01h  10,  1% :" + stars(6), 6, 1},      // 10 per cent: not above 10
      {1, 11, "01-02h  11,  1% :" + stars(6), 6, 9},      // 11
      {2, 25, "02-03h  25,  2% :" + stars(15), 15, 9},    // 25: not above 25
      {3, 26, "03-04h  26,  2% :" + stars(15), 15, 2},    // 26
      {4, 50, "04-05h  50,  5% :" + stars(30), 30, 2},    // 50: not above 50
      {5, 51, "05-06h  51,  5% :" + stars(30), 30, 10},   // 51
      {6, 80, "06-07h  80,  8% :" + stars(48), 48, 10},   // 80: not above 80
      {7, 81, "07-08h  81,  8% :" + stars(48), 48, 14},   // 81
      {8, 100, "08-09h 100, 10% :" + stars(60), 60, 14},  // the largest hour: 60 stars
      {9, 0, "09-10h   0,  0% :", 0, 1},                  // nothing after the colon
      {10, 1, "10-11h   1,  0% :", 0, 1},                 // too short for one star
      {11, 99, "11-12h  99,  9% :" + stars(59), 59, 14},  // truncated, not rounded
      {12, 2, "12-13h   2,  0% :" + stars(1), 1, 1},
      {13, 5, "13-14h   5,  0% :" + stars(3), 3, 1},
      {14, 9, "14-15h   9,  0% :" + stars(5), 5, 1},
      {15, 12, "15-16h  12,  1% :" + stars(7), 7, 9},
      {16, 30, "16-17h  30,  3% :" + stars(18), 18, 2},
      {17, 45, "17-18h  45,  4% :" + stars(27), 27, 2},
      {18, 60, "18-19h  60,  6% :" + stars(36), 36, 10},
      {19, 70, "19-20h  70,  7% :" + stars(42), 42, 10},
      {20, 85, "20-21h  85,  8% :" + stars(51), 51, 14},
      {21, 95, "21-22h  95,  9% :" + stars(57), 57, 14},
      {22, 3, "22-23h   3,  0% :" + stars(1), 1, 1},
      {23, 0, "23-00h   0,  0% :", 0, 1},  // the last label wraps to 00
  };
  for (const HourLine& line : expected) statistics.hour_counts[line.hour] = line.count;
  const std::vector<StyledLine> lines = hour_graph_lines(statistics, 7);

  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(shown(lines[0]), "Write Graph :");
  EXPECT_EQ(attributes(lines[0]), same_attribute(7, 13));
  EXPECT_EQ(shown(lines[1]), kSeparator);
  for (size_t i = 0; i < expected.size(); ++i) expect_hour_line(lines[2 + i], expected[i]);

  std::string expected_log = "Write Graph :\n" + kSeparator + "\n";
  for (const HourLine& line : expected) expected_log += line.text + "\n";
  EXPECT_EQ(log_of(lines), expected_log);
}

TEST(HourGraph, ScalesLargeCountsWithoutOverflow) {
  struct Case {
    const char* comment;
    int32_t max_hour_count;
    int32_t total;
    std::vector<HourLine> lines;
  } cases[] = {
      {"the largest count of 1000",
       1000,
       2000,
       {{0, 1000, "00-01h 1000, 50% :" + stars(60), 60, 14},
        {1, 600, "01-02h 600, 30% :" + stars(36), 36, 10},
        {2, 0, "02-03h   0,  0% :", 0, 1}}},
      {"the example: 30 of 200 with a largest of 40",
       40,
       200,
       {{9, 30, "09-10h  30, 15% :" + stars(45), 45, 10},
        {10, 40, "10-11h  40, 20% :" + stars(60), 60, 14}}},
      {"products beyond 32 bits",
       40000000,
       40000000,
       {{7, 40000000, "07-08h 40000000,100% :" + stars(60), 60, 14},
        {8, 30000000, "08-09h 30000000, 75% :" + stars(45), 45, 10},
        {9, 4000000, "09-10h 4000000, 10% :" + stars(6), 6, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    Statistics statistics;
    statistics.message_total = c.total;
    statistics.max_hour_count = c.max_hour_count;
    for (const HourLine& line : c.lines) statistics.hour_counts[line.hour] = line.count;
    const std::vector<StyledLine> lines = hour_graph_lines(statistics, 7);
    for (const HourLine& line : c.lines) {
      expect_hour_line(lines[2 + static_cast<size_t>(line.hour)], line);
    }
  }
}

TEST(HourGraph, HeadingInTheAttributeOnEntry) {
  Statistics statistics;
  statistics.message_total = 1;
  statistics.max_hour_count = 1;
  statistics.hour_counts[5] = 1;
  const std::vector<StyledLine> lines = hour_graph_lines(statistics, 0x1E);
  EXPECT_EQ(attributes(lines[0]), same_attribute(0x1E, 13));
  EXPECT_EQ(attributes(lines[1]), same_attribute(0x1E, 75));
  // Label colours change the foreground only.
  EXPECT_EQ(attributes(lines[2], 0, 1), "30 ");  // colour 14 on blue
  EXPECT_EQ(attributes(lines[7], 0, 1), "18 ");  // hour 5: colour 2 on blue
  EXPECT_EQ(shown(lines[7]), "05-06h   1,100% :" + stars(60));
}

// ---------------------------------------------------------------------------
// Compressed graph

struct CompressedLine {
  const char* comment;
  int hour;  // the even hour
  int even_count, odd_count;
  const char* label;
  int both;          // two-colour cells
  int extra;         // cells of the longer bar alone
  bool even_longer;  // which half the extra cells show
};

TEST(CompressedGraph, Cells) {
  Statistics statistics;
  statistics.message_total = 500;
  statistics.max_hour_count = 70;  // so a bar is as long as its count
  const std::vector<CompressedLine> expected = {
      {"equal and largest: 70 full cells", 0, 70, 70, "00-02h : ", 70, 0, false},
      {"even hour longer", 2, 30, 10, "02-04h : ", 10, 20, true},
      {"odd hour longer", 4, 5, 25, "04-06h : ", 5, 20, false},
      {"both empty: nothing after the label", 6, 0, 0, "06-08h : ", 0, 0, false},
      {"only the odd hour", 8, 0, 12, "08-10h : ", 0, 12, false},
      {"only the even hour", 10, 12, 0, "10-12h : ", 0, 12, true},
      {"equal, short", 12, 3, 3, "12-14h : ", 3, 0, false},
      {"one cell more even", 14, 8, 7, "14-16h : ", 7, 1, true},
      {"one cell more odd", 16, 7, 8, "16-18h : ", 7, 1, false},
      {"long even over long odd", 18, 69, 40, "18-20h : ", 40, 29, true},
      {"long odd over long even", 20, 41, 70, "20-22h : ", 41, 29, false},
      {"the last label wraps to 00", 22, 1, 2, "22-00h : ", 1, 1, false},
  };
  for (const CompressedLine& line : expected) {
    statistics.hour_counts[line.hour] = line.even_count;
    statistics.hour_counts[line.hour + 1] = line.odd_count;
  }
  const std::vector<StyledLine> lines = compressed_graph_lines(statistics, 7);

  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(shown(lines[0]), "Compressed Write Graph :");
  EXPECT_EQ(shown(lines[1]), kSeparator);
  std::string expected_log = "Compressed Write Graph :\n" + kSeparator + "\n";
  for (size_t i = 0; i < expected.size(); ++i) {
    const CompressedLine& line = expected[i];
    const StyledLine& got = lines[2 + i];
    SCOPED_TRACE(line.comment);
    const size_t both = static_cast<size_t>(line.both), extra = static_cast<size_t>(line.extra);
    EXPECT_EQ(shown(got), line.label + std::string(both, '\xDF') +
                              std::string(extra, line.even_longer ? '\xDF' : '\xDC'));
    // The label in the even hour's colour, on black; both hours in light
    // green over blue; the longer bar alone in its own colour on black.
    EXPECT_EQ(attributes(got, 0, 9), same_attribute(kHourColour[line.hour], 9));
    EXPECT_EQ(attributes(got, 9, 9 + both), same_attribute(0x1A, both));
    EXPECT_EQ(attributes(got, 9 + both), same_attribute(line.even_longer ? 10 : 1, extra));
    // Where the screen has no colours, the cells of both hours are full
    // blocks, as in the log; the rest needs no colour to be read.
    for (const TextRun& run : got.runs) {
      EXPECT_EQ(run.needs_colour, run.attribute == 0x1A) << run.text;
    }
    // The log has no colours: a full block where both hours are shown.
    expected_log += std::string(line.label) + std::string(both, '\xDB') +
                    std::string(extra, line.even_longer ? '\xDF' : '\xDC') + "\n";
  }
  EXPECT_EQ(log_of(lines), expected_log);
}

TEST(CompressedGraph, ScalesLargeCounts) {
  Statistics statistics;
  statistics.message_total = 3000;
  statistics.max_hour_count = 1000;
  statistics.hour_counts[0] = 1000;  // 70 cells
  statistics.hour_counts[1] = 600;   // 42 cells
  statistics.hour_counts[2] = 14;    // 0 cells: 14 * 70 / 1000 is truncated
  statistics.hour_counts[3] = 15;    // 1 cell
  const std::vector<StyledLine> lines = compressed_graph_lines(statistics, 7);
  EXPECT_EQ(shown(lines[2]), "00-02h : " + std::string(70, '\xDF'));
  EXPECT_EQ(attributes(lines[2], 9, 51), same_attribute(0x1A, 42));
  EXPECT_EQ(attributes(lines[2], 51), same_attribute(10, 28));
  EXPECT_EQ(shown(lines[3]), "02-04h : \xDC");
  EXPECT_EQ(attributes(lines[3], 9), "1 ");
}

// ---------------------------------------------------------------------------
// Six-hour graph

TEST(SixHourGraph, BlocksAndTotal) {
  Statistics statistics;
  statistics.message_total = 400;
  // Blocks of 30, 120, 0 and 45: the bars scale by the largest block, not
  // by the largest hour.
  const int counts[24] = {5, 5, 5, 5, 5, 5, 30, 10, 20, 20, 20, 20,
                          0, 0, 0, 0, 0, 0, 0,  0,  40, 5,  0,  0};
  for (int h = 0; h < 24; ++h) statistics.hour_counts[h] = counts[h];
  statistics.max_hour_count = 40;
  const std::vector<StyledLine> lines = six_hour_graph_lines(statistics, 7);

  struct Block {
    std::string text;
    int colour;
  } blocks[] = {
      {"00-06h   30,  7% :" + stars(15), 14},
      {"06-12h  120, 30% :" + stars(60), 2},  // the largest block
      {"12-18h    0,  0% :", 9},              // nothing after the colon
      {"18-24h   45, 11% :" + stars(22), 2},  // 24, not 00
  };
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(shown(lines[0]), "6-hour Write Graph :");
  EXPECT_EQ(shown(lines[1]), kSeparator);
  std::string expected_log = "6-hour Write Graph :\n" + kSeparator + "\n";
  for (size_t i = 0; i < 4; ++i) {
    const Block& block = blocks[i];
    SCOPED_TRACE(block.text);
    EXPECT_EQ(shown(lines[2 + i]), block.text);
    EXPECT_EQ(attributes(lines[2 + i]), same_attribute(block.colour, block.text.size()));
    expected_log += block.text + "\n";
  }
  EXPECT_EQ(shown(lines[6]), kSeparator);
  EXPECT_EQ(attributes(lines[6]), same_attribute(7, 75));
  EXPECT_EQ(shown(lines[7]), "Total: 400 messages");
  EXPECT_EQ(attributes(lines[7]),
            same_attribute(9, 7) + same_attribute(2, 3) + same_attribute(9, 9));
  expected_log += kSeparator + "\nTotal: 400 messages\n";
  EXPECT_EQ(log_of(lines), expected_log);
}

TEST(SixHourGraph, ScalesLargeCounts) {
  Statistics statistics;
  statistics.message_total = 90000000;
  for (int h = 0; h < 6; ++h) statistics.hour_counts[h] = 10000000;   // 60,000,000
  for (int h = 18; h < 24; ++h) statistics.hour_counts[h] = 5000000;  // 30,000,000
  statistics.max_hour_count = 10000000;
  const std::vector<StyledLine> lines = six_hour_graph_lines(statistics, 7);
  EXPECT_EQ(shown(lines[2]), "00-06h 60000000, 66% :" + stars(60));
  EXPECT_EQ(shown(lines[5]), "18-24h 30000000, 33% :" + stars(30));
}

}  // namespace
}  // namespace brental
