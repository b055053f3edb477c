// The hour graphs, the top lists and the main menu, drawn on the screen
// model: every cell's character and attribute, the key prompts, and the
// plain copy in the log.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/menu.h"
#include "driver/program.h"
#include "platform/env_posix.h"
#include "reports/hour_graphs.h"
#include "reports/top_lists.h"
#include "support/sandbox.h"
#include "support/screen_model.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::Cell;
using testing::repeated;
using testing::ScreenModel;
using testing::StringFile;

// The label colour of each hour.
constexpr int kHourColour[24] = {14, 14, 14, 10, 10, 2, 2, 9,  9,  9,  9,  9,
                                 9,  9,  9,  9,  9,  2, 2, 10, 10, 10, 14, 14};

// As wide as the separator row under the graph headings. The attribute checks that cover a whole
// separator run over columns 0 to 74 for this reason.
const std::string kSeparator(75, '-');

// What the screen showed when a key was awaited, and what a clear to the
// end of the line left behind, so that prompts erased afterwards can still
// be checked.
class PromptScreen : public ScreenModel {
 public:
  // A snapshot of the cursor's row at one key request. The attribute is that of column 0, so it
  // stands for the prompt's colour only when the prompt starts at the left edge.
  struct Shown {
    int row;
    std::string text;
    int first_attribute;
  };

  // The snapshot is taken before the base class hands out the key. The report may erase the prompt
  // as soon as it has the key, so a later look at the screen would miss it.
  int read_key() override {
    shown_at_keys.push_back({row(), text(row()), cell(row(), 0).attribute});
    return ScreenModel::read_key();
  }
  // The order is the reverse of read_key(): the base class clears first, so text_left is what
  // survived the clear. Empty text together with column 0 means that the whole row was wiped.
  void clear_to_end_of_line() override {
    ScreenModel::clear_to_end_of_line();
    cleared.push_back({row(), column(), text(row())});
  }

  struct Cleared {
    int row;
    int column;
    std::string text_left;
  };
  // Both lists grow in call order and are not reset, so an index into shown_at_keys is the number
  // of the key request, counted from 0.
  std::vector<Shown> shown_at_keys;
  std::vector<Cleared> cleared;
};

// n must not be negative: the cast would turn it into a huge size and the string constructor would
// throw. Zero gives an empty bar.
std::string stars(int n) {
  return std::string(static_cast<size_t>(n), '*');
}

// Fills up with blanks but never cuts: text of the full width or longer comes back unchanged,
// which is what a 25-character name in a top list needs.
std::string padded(const std::string& text, size_t width) {
  std::string result = text;
  if (result.size() < width) result.resize(width, ' ');
  return result;
}

class ReportTest : public ::testing::Test {
 protected:
  // More keys than one report takes. A report that asked once too often would get a real key and
  // raise keys_read(), whereas a read at the end of the input is not counted.
  ReportTest() { screen.add_keys("xyz"); }

  // The printer takes ownership of the file, while the text lands in the fixture's log string. A
  // test that skips this call runs without a log file and log stays empty.
  void open_log() { printer.set_log_file(std::make_unique<StringFile>(&log)); }

  // A cell of a line that may run past the 80th column onto the next row.
  const Cell& at(int row, int column) const {
    // Column 81 of a line that starts on row 9, for example, is cell (10, 1). The column is
    // counted from the start of the line, so row must be the row where the line begins.
    return screen.cell(row + column / ScreenModel::kWidth, column % ScreenModel::kWidth);
  }
  // A line's text, joined with the rows it wrapped onto.
  std::string line_text(int row) const {
    // A row filled to all 80 columns is taken to continue on the next one, so a line of 82
    // characters comes back whole from its first row.
    std::string text = screen.text(row);
    while (text.size() == static_cast<size_t>(ScreenModel::kWidth)) {
      const std::string more = screen.text(++row);
      text += more;
      // Needed for a line of exactly 80 characters: the next row is then empty, text keeps its
      // size of 80, and without the break the loop would go on and append the line after it.
      if (more.size() < static_cast<size_t>(ScreenModel::kWidth)) break;
    }
    return text;
  }
  // The attributes of columns [from, to) of a line, as a printable string.
  std::string attributes(int row, int from, int to) const {
    // Three cells of colour 14 give "14 14 14 ". The blank after each number lets strings for
    // neighbouring ranges be joined by plain concatenation. An empty range gives an empty string.
    std::string result;
    for (int c = from; c < to; ++c) result += std::to_string(at(row, c).attribute) + " ";
    return result;
  }
  // The expected counterpart of attributes(), in the same format, so that a whole range is
  // compared in one step and a failure prints all its cells.
  std::string same_attribute(int attribute, int n) const {
    return repeated(std::to_string(attribute) + " ", n);
  }
  // A closing "Press any key..." on its own row, in colour 7, that took
  // exactly one key and ended its line.
  void expect_closing_prompt(int row) {
    // keys_read() counts from the creation of the screen, so this helper fits only a test that has
    // shown a single report on it.
    EXPECT_EQ(screen.text(row), "Press any key...");
    EXPECT_EQ(attributes(row, 0, 16), same_attribute(7, 16));
    EXPECT_EQ(screen.keys_read(), 1);
    EXPECT_EQ(screen.row(), row + 1);
    EXPECT_EQ(screen.column(), 0);
    EXPECT_EQ(screen.attribute(), 7);
  }

  // Declared before printer, which is constructed from it; members are initialised in the order of
  // their declaration.
  PromptScreen screen;
  Printer printer{screen};
  std::string log;
  Statistics statistics;
};

// ---------------------------------------------------------------------------
// Hour graph

struct HourLine {
  // Index into both hour_counts and kHourColour, so it must lie within 0 to 23.
  int hour;
  int count;
  std::string text;  // the whole line as shown
  // The count times 60 divided by the largest hour's count, truncated: 11 of 100 gives 6.6 and so
  // 6 stars.
  int stars;
  // Follows the count as a percentage of the largest hour: 1 up to 10, 9 up to 25, 2 up to 50, 10
  // up to 80, and 14 above that. With no stars no cell is compared and the value has no effect.
  int bar_colour;
};

// Adds the check of single graph lines, colours included, to the log and screen helpers of the
// base fixture.
class HourGraphTest : public ReportTest {
 protected:
  // Checks each line by its label; rows 0 and 1 hold the heading and the
  // separator.
  void expect_hour_lines(const std::vector<HourLine>& lines) {
    for (const HourLine& line : lines) {
      SCOPED_TRACE("hour " + std::to_string(line.hour) + " count " + std::to_string(line.count));
      // The first seven characters are the label and the blank after it, without the count. A
      // wrong count therefore shows up as a text mismatch below and not as a missing row.
      const int row = screen.find_row(line.text.substr(0, 7));
      ASSERT_GE(row, 0) << screen.all_text();
      EXPECT_EQ(line_text(row), line.text);
      const int colour = kHourColour[line.hour];
      // Label and numbers in the hour's colour, the colon in 7.
      EXPECT_EQ(attributes(row, 0, 16), same_attribute(colour, 16));
      // The colon stands in column 16 as long as the count has at most three digits. A count of
      // 1000 pushes it to column 17, so lines with larger counts cannot be checked by this helper.
      EXPECT_EQ(at(row, 16).character, ':');
      EXPECT_EQ(at(row, 16).attribute, 7);
      // The bar starts right after the colon, in column 17. For a line without stars both strings
      // are empty and the check passes.
      EXPECT_EQ(attributes(row, 17, 17 + line.stars), same_attribute(line.bar_colour, line.stars));
    }
  }
};

TEST_F(HourGraphTest, BarColoursAtTheThresholds) {
  open_log();
  // The hours below add up to 950. The percentage on a line is the count's share of this total,
  // truncated: 85 of 1000 prints as 8%.
  statistics.message_total = 1000;  // more than the hours hold: date-filtered ones count too
  // The test fills the fields by hand, so this has to match the largest count below. At 100 each
  // count is also its own percentage of the largest hour, which lets the colour thresholds be read
  // straight from the counts.
  statistics.max_hour_count = 100;
  const std::vector<HourLine> lines = {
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
  for (const HourLine& line : lines) statistics.hour_counts[line.hour] = line.count;
  show_hour_graph(printer, statistics);

  EXPECT_EQ(screen.text(0), "Write Graph :");
  EXPECT_EQ(screen.text(1), kSeparator);
  EXPECT_EQ(attributes(0, 0, 13), same_attribute(7, 13));
  // The position is checked as well as the text: hour i must stand on row 2 + i.
  // expect_hour_lines() looks its rows up by label and would not notice a wrong order.
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(screen.text(2 + static_cast<int>(i)), lines[i].text) << "line " << i;
  }
  expect_hour_lines(lines);
  // Heading, separator and 24 hours fill rows 0 to 25, so the prompt follows with no empty row
  // between.
  expect_closing_prompt(26);

  std::string expected_log = "Write Graph :\n" + kSeparator + "\n";
  for (const HourLine& line : lines) expected_log += line.text + "\n";
  // The prompt's text stays out of the log but its line end goes in, which leaves an empty line at
  // the end.
  expected_log += "\n";
  EXPECT_EQ(log, expected_log);
}

// The bar needs count * 60 and the percentage count * 100. For 40,000,000 these are 2,400,000,000
// and 4,000,000,000, both beyond the largest signed 32-bit value of 2,147,483,647.
TEST_F(HourGraphTest, ScalesLargeCountsWithoutOverflow) {
  struct Case {
    const char* comment;
    // Set apart from total because the two scale different things: the largest hour sets the
    // length and colour of the bar, the total sets the percentage. In the second case 30 is 75 per
    // cent of 40, so 45 stars, but 15% of 200.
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
    // A new screen and new statistics for each case keep rows and counts of the previous one from
    // showing up in the lookups by label.
    PromptScreen fresh;
    fresh.add_keys("x");
    Printer fresh_printer(fresh);
    Statistics fresh_statistics;
    fresh_statistics.message_total = c.total;
    fresh_statistics.max_hour_count = c.max_hour_count;
    for (const HourLine& line : c.lines) fresh_statistics.hour_counts[line.hour] = line.count;
    show_hour_graph(fresh_printer, fresh_statistics);
    for (const HourLine& line : c.lines) {
      SCOPED_TRACE("hour " + std::to_string(line.hour));
      const int row = fresh.find_row(line.text.substr(0, 7));
      ASSERT_GE(row, 0) << fresh.all_text();
      std::string text = fresh.text(row);
      // The line for 40,000,000 has 22 characters before its bar and 60 stars, 82 in all, so its
      // last two stars stand on the next row.
      if (text.size() == 80) text += fresh.text(row + 1);  // wrapped at the screen's edge
      EXPECT_EQ(text, line.text);
      // The colon's column moves with the width of the count, so the bar is located from the end
      // of the text. For the 82-character line this is 81, that is column 1 of the following row.
      const int last_star = static_cast<int>(line.text.size()) - 1;
      // Without stars the last character is the colon, which does not have the bar's colour.
      if (line.stars > 0) {
        EXPECT_EQ(fresh.cell(row + last_star / 80, last_star % 80).attribute, line.bar_colour);
      }
    }
  }
}

TEST_F(HourGraphTest, HeadingInTheAttributeOnEntry) {
  // Background 1 in the high four bits and foreground 14 in the low four, unlike the 7 that the
  // other tests start with.
  screen.set_attribute(0x1E);
  statistics.message_total = 1;
  statistics.max_hour_count = 1;
  // The only hour with messages, so its line gets the longest bar and 100%. Hour 5 also has a
  // label colour that differs from the foreground set above.
  statistics.hour_counts[5] = 1;
  show_hour_graph(printer, statistics);
  EXPECT_EQ(attributes(0, 0, 13), same_attribute(0x1E, 13));
  EXPECT_EQ(attributes(1, 0, 75), same_attribute(0x1E, 75));
  // Label colours change the foreground only.
  EXPECT_EQ(screen.cell(2, 0).attribute, 0x1E);  // colour 14 on blue
  // Row 7 is hour 5, after the two heading rows. This check shows the foreground changing; on row
  // 2 the label colour of hour 0 is 14, the same as the foreground on entry.
  EXPECT_EQ(screen.cell(7, 0).attribute, 0x12);  // hour 5: colour 2 on blue
  EXPECT_EQ(screen.text(7), "05-06h   1,100% :" + stars(60));
}

// ---------------------------------------------------------------------------
// Compressed graph

struct CompressedLine {
  // One line of the compressed graph, which puts two hours into one row by using the upper half of
  // a cell for the even hour and the lower half for the odd one.
  const char* comment;
  int hour;  // the even hour
  // Used as bar lengths too, because the test sets the largest hour to 70, the full width of a
  // bar.
  int even_count, odd_count;
  const char* label;
  // The shorter of the two bars. Up to there both halves of the cell are lit, the upper in colour
  // 10 and the lower in colour 2.
  int both;          // two-colour cells
  // The difference between the two bars: counts of 30 and 10 give 10 shared cells and 20 extra
  // ones.
  int extra;         // cells of the longer bar alone
  bool even_longer;  // which half the extra cells show
};

TEST_F(ReportTest, CompressedGraphCells) {
  open_log();
  statistics.message_total = 500;
  // A bar has count * 70 / max_hour_count cells, so with a largest hour of 70 the division changes
  // nothing.
  statistics.max_hour_count = 70;  // so a bar is as long as its count
  const std::vector<CompressedLine> lines = {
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
  for (const CompressedLine& line : lines) {
    statistics.hour_counts[line.hour] = line.even_count;
    statistics.hour_counts[line.hour + 1] = line.odd_count;
  }
  show_compressed_graph(printer, statistics);

  EXPECT_EQ(screen.text(0), "Compressed Write Graph :");
  EXPECT_EQ(screen.text(1), kSeparator);
  std::string expected_log = "Compressed Write Graph :\n" + kSeparator + "\n";
  // A running row and not an index, because a line that reaches 80 columns would take two rows.
  // The widest one here has 9 columns of label and 70 cells, 79 in all.
  int row = 2;
  for (const CompressedLine& line : lines) {
    SCOPED_TRACE(line.comment);
    // Eight characters leave out the blank after the colon, which the screen model drops when no
    // bar follows. The assertion stops the test early, since a wrong row would make every later
    // line fail too.
    ASSERT_EQ(screen.text(row).substr(0, 8), std::string(line.label).substr(0, 8))
        << screen.all_text();
    // The label of the pair takes the colour of its even hour; the odd hour's entry in the table
    // is not used.
    const int colour = kHourColour[line.hour];
    // The label in the even hour's colour, on black.
    EXPECT_EQ(attributes(row, 0, 9), same_attribute(colour, 9));
    // In CP437 0xDF is the upper half block and 0xDC the lower one. A shared cell is also an upper
    // half block, with its lower half coloured by the background, so the text alone cannot tell it
    // from an extra cell of the even hour.
    const std::string expected_cells =
        std::string(static_cast<size_t>(line.both), '\xDF') +
        std::string(static_cast<size_t>(line.extra), line.even_longer ? '\xDF' : '\xDC');
    std::string shown = line.label + expected_cells;
    while (shown.back() == ' ') shown.pop_back();  // the screen model drops trailing blanks
    EXPECT_EQ(line_text(row), shown);
    // 0x2A is foreground 10 for the upper half, the even hour, on background 2 for the lower half,
    // the odd hour.
    EXPECT_EQ(attributes(row, 9, 9 + line.both), same_attribute(0x2A, line.both));
    // Extra cells stand on black, so the half without a bar stays dark: 10 for the even hour
    // alone, 2 for the odd hour alone.
    EXPECT_EQ(attributes(row, 9 + line.both, 9 + line.both + line.extra),
              same_attribute(line.even_longer ? 10 : 2, line.extra));
    // The log has no colours to separate the halves. Shared cells become full blocks there and
    // extra cells the matching half block, as Unicode characters in place of the CP437 bytes.
    expected_log += std::string(line.label) + repeated("\u2588", line.both) +
                    repeated(line.even_longer ? "\u2580" : "\u2584", line.extra) + "\n";
    // A line of 80 columns wraps onto the next row before its line end.
    row += 9 + line.both + line.extra >= ScreenModel::kWidth ? 2 : 1;
  }
  expect_closing_prompt(row);
  expected_log += "\n";
  EXPECT_EQ(log, expected_log);
}

TEST_F(ReportTest, CompressedGraphScalesLargeCounts) {
  statistics.message_total = 3000;
  // Each bar is the count times 70 divided by 1000, truncated: 600 gives 42 cells, and 15 gives
  // 1.05 and so a single cell.
  statistics.max_hour_count = 1000;
  statistics.hour_counts[0] = 1000;  // 70 cells
  statistics.hour_counts[1] = 600;   // 42 cells
  statistics.hour_counts[2] = 14;    // 0 cells: 14 * 70 / 1000 is truncated
  statistics.hour_counts[3] = 15;    // 1 cell
  show_compressed_graph(printer, statistics);
  // The 42 shared cells and the 28 extra ones of the even hour use the same character. The two
  // attribute checks that follow show where one part ends and the other begins.
  EXPECT_EQ(line_text(2), "00-02h : " + std::string(42, '\xDF') + std::string(28, '\xDF'));
  EXPECT_EQ(attributes(2, 9, 51), same_attribute(0x2A, 42));
  EXPECT_EQ(attributes(2, 51, 79), same_attribute(10, 28));
  // The full line of 79 columns ends on its own row.
  EXPECT_EQ(screen.text(3), "02-04h : \xDC");
  // Hour 2 has no cell and hour 3 has one, so the first cell after the label is the lower half
  // block in the odd hour's colour.
  EXPECT_EQ(screen.cell(3, 9).attribute, 2);
}

TEST_F(ReportTest, CompressedGraphWithoutLogFile) {
  statistics.message_total = 10;
  statistics.max_hour_count = 7;
  statistics.hour_counts[4] = 7;
  statistics.hour_counts[5] = 2;
  show_compressed_graph(printer, statistics);
  // Hours 4 and 5 are the third pair and so stand on row 4. With a largest hour of 7 each message
  // is worth 10 cells: 20 shared, then 50 of the even hour alone.
  EXPECT_EQ(screen.text(4), "04-06h : " + std::string(20, '\xDF') + std::string(50, '\xDF'));
  EXPECT_EQ(log, "");
}

// ---------------------------------------------------------------------------
// Six-hour graph

TEST_F(ReportTest, SixHourBlocksAndTotal) {
  open_log();
  statistics.message_total = 400;
  // Blocks of 30, 120, 0 and 45: the bars scale by the largest block, not
  // by the largest hour.
  const int counts[24] = {5, 5, 5, 5, 5, 5, 30, 10, 20, 20, 20, 20,
                          0, 0, 0, 0, 0, 0, 0,  0,  40, 5,  0,  0};
  for (int h = 0; h < 24; ++h) statistics.hour_counts[h] = counts[h];
  // Deliberately unlike the largest block of 120. Scaled by 40, that block would get 180 stars
  // instead of 60.
  statistics.max_hour_count = 40;
  show_six_hour_graph(printer, statistics);

  // The percentage is a share of the total of 400 and the bar a share of the largest block, both
  // truncated: 45 gives 11.25 and so 11%, and 22.5 and so 22 stars. The colours equal the hour
  // colours of 0, 6, 12 and 18, where the blocks begin.
  struct Block {
    std::string text;
    int colour;
  } blocks[] = {
      {"00-06h   30,  7% :" + stars(15), 14},
      {"06-12h  120, 30% :" + stars(60), 2},  // the largest block
      {"12-18h    0,  0% :", 9},              // nothing after the colon
      {"18-24h   45, 11% :" + stars(22), 2},  // 24, not 00
  };
  EXPECT_EQ(screen.text(0), "6-hour Write Graph :");
  EXPECT_EQ(screen.text(1), kSeparator);
  std::string expected_log = "6-hour Write Graph :\n" + kSeparator + "\n";
  for (int i = 0; i < 4; ++i) {
    const Block& block = blocks[i];
    SCOPED_TRACE(block.text);
    EXPECT_EQ(screen.text(2 + i), block.text);
    const int width = static_cast<int>(block.text.size());
    // Unlike the hour graph, the colon and the bar share the label's colour, so a single range
    // covers the whole line.
    EXPECT_EQ(attributes(2 + i, 0, width), same_attribute(block.colour, width));
    expected_log += block.text + "\n";
  }
  EXPECT_EQ(screen.text(6), kSeparator);
  EXPECT_EQ(attributes(6, 0, 75), same_attribute(7, 75));
  EXPECT_EQ(screen.text(7), "Total: 400 messages");
  // The number stands out from the words around it: seven cells of "Total: " in 9, three digits in
  // 2 and the nine cells of " messages" in 9 again.
  EXPECT_EQ(attributes(7, 0, 19),
            same_attribute(9, 7) + same_attribute(2, 3) + same_attribute(9, 9));
  expect_closing_prompt(8);
  expected_log += kSeparator + "\nTotal: 400 messages\n\n";
  EXPECT_EQ(log, expected_log);
}

TEST_F(ReportTest, SixHourScalesLargeCounts) {
  statistics.message_total = 90000000;
  // The block sums to 60,000,000, and times 60 that is 3,600,000,000, more than a signed 32-bit
  // value can hold.
  for (int h = 0; h < 6; ++h) statistics.hour_counts[h] = 10000000;   // 60,000,000
  for (int h = 18; h < 24; ++h) statistics.hour_counts[h] = 5000000;  // 30,000,000
  statistics.max_hour_count = 10000000;
  show_six_hour_graph(printer, statistics);
  EXPECT_EQ(line_text(2), "00-06h 60000000, 66% :" + stars(60));
  // Looked up by label and not by number, because the first block's line has 22 + 60 = 82
  // characters and wraps, which moves the later blocks down by one row.
  const int row = screen.find_row("18-24h");
  ASSERT_GE(row, 0) << screen.all_text();
  EXPECT_EQ(line_text(row), "18-24h 30000000, 33% :" + stars(30));
}

// ---------------------------------------------------------------------------
// Top lists

class TopListTest : public ReportTest {
 protected:
  // Counts the name one occurrence at a time, as the table offers it, so the order of the calls in
  // a test is also the order in which the names first enter the table.
  static void tally(NameTable& table, const std::string& name, int times) {
    for (int i = 0; i < times; ++i) table.tally_name(name);
  }
};

TEST_F(TopListTest, LinesColoursAndTies) {
  open_log();
  // Percentages are taken of this number, not of the tallies, which add up to 25: carl's 7 of 20
  // is 35%.
  statistics.message_total = 20;
  NameTable& senders = statistics.senders;
  tally(senders, "bob", 5);
  tally(senders, "alfred", 2);
  tally(senders, "Zed", 5);
  tally(senders, "Abcdefghijklmnopqrstuvwxy", 1);  // 25 characters: no padding
  tally(senders, "carl", 7);
  tally(senders, "Alice", 5);
  show_top_senders(printer, statistics);

  // Bars scale by the largest tally, to 40 stars: 5 * 40 / 7 is 28.57 and gives 28, and 2 * 40 / 7
  // is 11.4 and gives 11.
  const std::vector<std::string> lines = {
      padded("carl", 25) + "   7  35% : " + stars(40),   // the largest: 40 stars
      padded("Alice", 25) + "   5  25% : " + stars(28),  // equal counts by byte order:
      padded("Zed", 25) + "   5  25% : " + stars(28),    // capitals first
      padded("bob", 25) + "   5  25% : " + stars(28),
      padded("alfred", 25) + "   2  10% : " + stars(11),
      "Abcdefghijklmnopqrstuvwxy   1   5% : " + stars(5),
  };
  EXPECT_EQ(screen.text(0), "Top mail senders (in descending order):");
  EXPECT_EQ(attributes(0, 0, 39), same_attribute(7, 39));
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = 1 + static_cast<int>(i);
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(screen.text(row), lines[i]);
    const int width = static_cast<int>(lines[i].size());
    // Colours alternate by position in the list, starting with 10, whatever the name or count.
    EXPECT_EQ(attributes(row, 0, width), same_attribute(i % 2 == 0 ? 10 : 2, width));
  }
  EXPECT_EQ(screen.text(7), "[Total: 6 persons]      Press any key...");
  EXPECT_EQ(attributes(7, 0, 40), same_attribute(7, 40));
  EXPECT_EQ(screen.keys_read(), 1);
  EXPECT_EQ(screen.row(), 8);
  EXPECT_EQ(screen.column(), 0);
  EXPECT_EQ(screen.attribute(), 7);

  std::string expected_log = "Top mail senders (in descending order):\n";
  for (const std::string& line : lines) expected_log += line + "\n";
  // The six blanks between the total and the prompt are logged, the prompt is not.
  expected_log += "[Total: 6 persons]      \n";
  EXPECT_EQ(log, expected_log);

  // The table stays sorted, and showing it again prints the same lines.
  std::vector<std::string> order;
  // The names were tallied in another order, so this shows that the table itself holds the listed
  // order after the report, not just the screen.
  for (const NameTally& entry : senders.entries()) order.push_back(entry.name);
  EXPECT_EQ(order, (std::vector<std::string>{"carl", "Alice", "Zed", "bob", "alfred",
                                             "Abcdefghijklmnopqrstuvwxy"}));
  const std::string first_log = log;
  log.clear();
  // Takes the second of the fixture's three keys. Only the log is compared, as the second list
  // goes below the first on the same screen.
  show_top_senders(printer, statistics);
  EXPECT_EQ(log, first_log);
}

TEST_F(TopListTest, TheThreeListsDifferInTableHeadingAndTotal) {
  using Show = std::function<void(Printer&, Statistics&)>;
  struct Case {
    const char* comment;
    Show show;
    std::string heading;
    std::string total;
  } cases[] = {
      {"senders", show_top_senders,
       "Top mail senders (in descending order):", "[Total: 1 persons]      "},
      {"subjects", show_top_subjects,
       "Top subjects (in descending order):", "[Total: 1 subjects]      "},
      {"receivers", show_top_receivers,
       "Top receivers (in descending order):", "[Total: 1 persons]      "},
  };
  // k selects the report and also the table that must feed it, so cases has to keep the same order
  // as the tables array below.
  for (size_t k = 0; k < 3; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.comment);
    PromptScreen fresh;
    fresh.add_keys("xy");
    Printer fresh_printer(fresh);
    std::string fresh_log;
    fresh_printer.set_log_file(std::make_unique<StringFile>(&fresh_log));
    Statistics fresh_statistics;
    fresh_statistics.message_total = 4;
    // Only the table of this list holds the single name; the others hold
    // a name that must not appear.
    NameTable* tables[3] = {&fresh_statistics.senders, &fresh_statistics.subjects,
                            &fresh_statistics.receivers};
    // Three of 4 messages give the 75% expected below. A report that read the wrong table would
    // print the other name with one message, 25%.
    for (size_t t = 0; t < 3; ++t)
      tally(*tables[t], t == k ? "Single" : "Other table", t == k ? 3 : 1);
    c.show(fresh_printer, fresh_statistics);
    const std::string line = padded("Single", 25) + "   3  75% : " + stars(40);
    EXPECT_EQ(fresh.text(0), c.heading);
    EXPECT_EQ(fresh.text(1), line);
    EXPECT_EQ(fresh.cell(1, 0).attribute, 10);
    // The last star: 25 columns of name, 12 for the numbers and the colon, and 40 stars fill
    // columns 0 to 76. With the check of column 0 this covers both ends of the line.
    EXPECT_EQ(fresh.cell(1, 76).attribute, 10);
    EXPECT_EQ(fresh.text(2), c.total + "Press any key...");
    EXPECT_EQ(fresh.keys_read(), 1);
    EXPECT_EQ(fresh_log, c.heading + "\n" + line + "\n" + c.total + "\n");
  }
}

// The products count * 40 and count * 100 reach 40,000 and 100,000 here, more than a signed 16-bit
// value can hold.
TEST_F(TopListTest, LargeCountsScaleWithoutOverflow) {
  statistics.message_total = 2000;
  tally(statistics.subjects, "Half", 500);
  tally(statistics.subjects, "Big", 1000);
  tally(statistics.subjects, "Tiny", 49);    // 49 * 40 / 1000: one star
  tally(statistics.subjects, "Tinier", 24);  // none
  show_top_subjects(printer, statistics);
  // The count is right-aligned in three columns after a blank, and a fourth digit widens it. The
  // rest of this line therefore stands one column further right than on the lines below.
  EXPECT_EQ(screen.text(1), padded("Big", 25) + " 1000  50% : " + stars(40));
  EXPECT_EQ(screen.text(2), padded("Half", 25) + " 500  25% : " + stars(20));
  EXPECT_EQ(screen.text(3), padded("Tiny", 25) + "  49   2% : " + stars(1));
  // 24 * 40 / 1000 is 0.96, so no star is drawn, and the blank after the colon is trailing and
  // dropped by the screen model.
  EXPECT_EQ(screen.text(4), padded("Tinier", 25) + "  24   1% :");
  EXPECT_EQ(screen.text(5), "[Total: 4 subjects]      Press any key...");
}

TEST_F(TopListTest, PagingPrompts) {
  struct Case {
    int entries;
    // The first screen takes 16 entries and each later one 24, so prompts come before entries 17,
    // 17 + 24 = 41 and 41 + 24 = 65. The cases sit on both sides of each limit.
    int prompts;  // before the entries 17, 41, 65
  } cases[] = {
      {1, 0},            // a single entry
      {16, 0},           // the first screen holds 16
      {17, 1},           // one prompt, before the 17th
      {40, 1}, {41, 2},  // and before the 41st
      {64, 2}, {65, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries");
    PromptScreen fresh;
    // The longest case needs four keys, three for paging and one at the end. The surplus makes
    // sure that an extra prompt is counted.
    fresh.add_keys(std::string(10, 'x'));
    Printer fresh_printer(fresh);
    std::string fresh_log;
    fresh_printer.set_log_file(std::make_unique<StringFile>(&fresh_log));
    Statistics fresh_statistics;
    fresh_statistics.message_total = 10000;
    std::vector<std::string> names;
    for (int i = 1; i <= c.entries; ++i) {
      names.push_back("Person " + std::to_string(1000 + i));
      // The counts fall from 199 without a tie, so the list comes out in the order of names and
      // entry i can be compared with names[i - 1]. They stay positive up to i = 199.
      tally(fresh_statistics.receivers, names.back(), 200 - i);  // listed in this order
    }
    show_top_receivers(fresh_printer, fresh_statistics);

    EXPECT_EQ(fresh.keys_read(), c.prompts + 1);
    // An assertion and not an expectation, because the loop below indexes the snapshots by prompt
    // number.
    ASSERT_EQ(fresh.shown_at_keys.size(), static_cast<size_t>(c.prompts + 1));
    const int prompt_entries[] = {17, 41, 65};
    for (int p = 0; p < c.prompts; ++p) {
      // The prompt stands on the row of the entry that follows it, in 7.
      const PromptScreen::Shown& shown = fresh.shown_at_keys[static_cast<size_t>(p)];
      EXPECT_EQ(shown.text, "Press any key to continue...");
      // The heading is on row 0 and an entry takes one row, so entry 17 belongs on row 17, where
      // its prompt has to appear first.
      EXPECT_EQ(shown.row, prompt_entries[p]);
      EXPECT_EQ(shown.first_attribute, 7);
      // Then erased from the first column, and the entry printed over it.
      bool erased = false;
      // The clears are searched for a match, not indexed, so the check does not depend on how many
      // other clears the report makes.
      for (const PromptScreen::Cleared& clear : fresh.cleared) {
        erased |= clear.row == shown.row && clear.column == 0 && clear.text_left.empty();
      }
      EXPECT_TRUE(erased) << "prompt " << p;
    }
    // The last key request is the closing prompt, which shares its row with the total and is not
    // erased.
    EXPECT_EQ(fresh.shown_at_keys.back().text,
              "[Total: " + std::to_string(c.entries) + " persons]      Press any key...");
    // One row per entry: the prompts take none.
    for (int i = 1; i <= c.entries; ++i) {
      const std::string row_text = fresh.text(i);
      EXPECT_EQ(row_text.substr(0, 25), padded(names[static_cast<size_t>(i - 1)], 25))
          << "entry " << i;
      // The alternation runs on across the prompts: entry 17 is odd and so has colour 10, although
      // it opens a new screen.
      EXPECT_EQ(fresh.cell(i, 0).attribute, i % 2 == 1 ? 10 : 2) << "entry " << i;
      EXPECT_EQ(row_text.find("Press"), std::string::npos) << "entry " << i;
    }
    EXPECT_EQ(fresh.text(c.entries + 1),
              "[Total: " + std::to_string(c.entries) + " persons]      Press any key...");
    // The log: heading, entries, total line; no prompt.
    const std::vector<std::string> log_lines = testing::lines_of(fresh_log);
    ASSERT_EQ(log_lines.size(), static_cast<size_t>(c.entries + 2)) << fresh_log;
    for (int i = 1; i <= c.entries; ++i)
      EXPECT_EQ(log_lines[static_cast<size_t>(i)], fresh.text(i));
    EXPECT_EQ(fresh_log.find("Press"), std::string::npos);
    const std::string total_line = "[Total: " + std::to_string(c.entries) + " persons]      \n";
    // Guards the subtraction below: sizes are unsigned, so with a shorter log the start position
    // would wrap to a huge value and substr() would throw.
    ASSERT_GE(fresh_log.size(), total_line.size());
    EXPECT_EQ(fresh_log.substr(fresh_log.size() - total_line.size()), total_line);
  }
}

// ---------------------------------------------------------------------------
// Main menu

struct MenuItem {
  // A string because the Escape entry shows three characters, all of them in the key colour.
  std::string key;
  std::string text;
};

// Eleven entries, which with the two borders make the 13 rows of the box. The order is that of the
// rows on the screen.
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
    {"ESC", "quit"},
};

class MenuTest : public ::testing::Test {
 protected:
  // The 13 box rows from first_row, in CP437, keys green, the rest white.
  void expect_box_at(int first_row) {
    const std::string border(40, '\xC4');
    EXPECT_EQ(screen.text(first_row), "\xDA" + border + "\xBF");
    EXPECT_EQ(screen.text(first_row + 12), "\xC0" + border + "\xD9");
    // Written out in full, 16 characters and 24 blanks, so that one row is checked without
    // padded() and the item table, which build the expected text for all the others.
    EXPECT_EQ(screen.text(first_row + 1), "\xB3 1 - Write graph" + std::string(24, ' ') + "\xB3");
    for (int r : {first_row, first_row + 12}) {
      for (int c = 0; c < 42; ++c) EXPECT_EQ(screen.cell(r, c).attribute, 15) << r << "," << c;
    }
    for (size_t i = 0; i < kMenuItems.size(); ++i) {
      const MenuItem& item = kMenuItems[i];
      const int row = first_row + 1 + static_cast<int>(i);
      SCOPED_TRACE(item.text);
      EXPECT_EQ(screen.text(row), "\xB3" + padded(" " + item.key + " - " + item.text, 40) + "\xB3");
      for (int c = 0; c < 42; ++c) {
        // Column 0 is the border and column 1 a blank, so the key starts in column 2: one cell for
        // most entries, columns 2 to 4 for ESC.
        const bool key = c >= 2 && c < 2 + static_cast<int>(item.key.size());
        EXPECT_EQ(screen.cell(row, c).attribute, key ? 2 : 15) << "column " << c;
      }
    }
  }

  // Declared ahead of program together with env, since program is constructed from both.
  ScreenModel screen;
  PosixEnv env;
  Program program{env, screen};
};

TEST_F(MenuTest, BoxWithoutLogFile) {
  screen.add_keys("1");
  EXPECT_EQ(show_menu(program), 1);
  expect_box_at(0);
  // The box fills rows 0 to 12 and the cursor ends at the start of the row below it.
  EXPECT_EQ(screen.row(), 13);
  EXPECT_EQ(screen.column(), 0);
  EXPECT_EQ(screen.all_text().find("Logging"), std::string::npos);
  EXPECT_EQ(screen.attribute(), 7);
}

TEST_F(MenuTest, LoggingLineAboveTheBoxWhenLogging) {
  std::string log;
  program.printer.set_log_file(std::make_unique<StringFile>(&log));
  screen.add_keys("\x1b");
  EXPECT_EQ(show_menu(program), -1);
  // An empty row comes first and then the notice, which moves the box down to row 2.
  EXPECT_EQ(screen.text(0), "");
  EXPECT_EQ(screen.text(1), "Logging is on.");
  for (int c = 0; c < 14; ++c) EXPECT_EQ(screen.cell(1, c).attribute, 10) << c;
  expect_box_at(2);
  EXPECT_EQ(log, "");  // the menu is never logged
  EXPECT_EQ(screen.attribute(), 7);
}

TEST(Menu, KeysAndResults) {
  struct Case {
    // Some literals below are split in two because a hex escape takes in all hex digits that
    // follow: in "\x1b1" the 1 would become part of the escape and not be a key of its own.
    std::string keys;
    // Digits return their own value, A returns 10, and Escape returns -1.
    int result;
    // Shows that reading stops at the first valid key. In the case with 9 keys the 5 is the ninth,
    // and the x after it stays unread.
    int keys_read;
  } cases[] = {
      {"1", 1, 1},
      {"9", 9, 1},
      {"5", 5, 1},
      {"A", 10, 1},
      {"a", 10, 1},            // folded to upper case
      {"\x1b", -1, 1},         // Escape
      {"", -1, 0},             // end of input counts as Escape
      {"0B\r\n b*z5x", 5, 9},  // ignored without a sign until a valid key
      {"/:@B`b{\x7f\xe1\x01"
       "2",
       2, 11},  // neighbours of the valid keys
      {"0\x1b"
       "1",
       -1, 2},
      {"xa9", 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keys: " + c.keys);
    // Each case gets its own screen with its keys as the whole input, since the position checks
    // below assume that the box starts on row 0.
    ScreenModel screen(c.keys);
    PosixEnv env;
    Program program(env, screen);
    EXPECT_EQ(show_menu(program), c.result);
    EXPECT_EQ(screen.keys_read(), c.keys_read);
    // Nothing below the box: ignored keys leave no sign.
    EXPECT_EQ(screen.row(), 13);
    EXPECT_EQ(screen.column(), 0);
    // The 13 rows of the box and the empty one that the cursor stands on. An echoed key or a
    // message would add text or move the cursor.
    EXPECT_EQ(screen.rows(), 14);
    EXPECT_EQ(screen.text(13), "");
  }
}

}  // namespace
}  // namespace brental
