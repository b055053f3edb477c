#include "console/printer.h"

#include <gtest/gtest.h>

#include "console/styled_text.h"
#include "support/screen_model.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::ScreenModel;
using testing::StringFile;

class PrinterTest : public ::testing::Test {
 protected:
  void open_log() { printer.set_log_file(std::make_unique<StringFile>(&log)); }
  // The attributes of the first n cells of a row.
  std::vector<int> attributes(int row, int n) {
    std::vector<int> result;
    for (int c = 0; c < n; ++c) result.push_back(screen.cell(row, c).attribute);
    return result;
  }

  ScreenModel screen;
  Printer printer{screen};
  std::string log;
};

TEST_F(PrinterTest, MarkedWordInHighlight) {
  open_log();
  printer.screen_and_log_printf_marked(7, 15, "one ~two~ three\r\n");
  EXPECT_EQ(screen.text(0), "one two three");
  EXPECT_EQ(attributes(0, 9), (std::vector<int>{7, 7, 7, 7, 15, 15, 15, 7, 7}));
  EXPECT_EQ(log, "one two three\n");
  EXPECT_EQ(screen.attribute(), 7);
}

TEST_F(PrinterTest, DoubledMarkShowsOneTilde) {
  open_log();
  printer.screen_and_log_printf_marked(7, 15, "a~~b");
  EXPECT_EQ(screen.text(0), "a~b");
  EXPECT_EQ(attributes(0, 3), (std::vector<int>{7, 7, 7}));
  EXPECT_EQ(log, "a~b");
}

TEST_F(PrinterTest, OddMarksLeaveTailHighlightedThenBase) {
  printer.screen_and_log_printf_marked(7, 15, "a~bc");
  EXPECT_EQ(attributes(0, 3), (std::vector<int>{7, 15, 15}));
  EXPECT_EQ(screen.attribute(), 7);
}

TEST_F(PrinterTest, BaseMinusOneKeepsTheAttributeInUse) {
  screen.set_attribute(0x1E);
  printer.screen_and_log_printf_marked(kCurrentAttribute, 12, "x~y~");
  EXPECT_EQ(attributes(0, 2), (std::vector<int>{0x1E, 12}));
  EXPECT_EQ(screen.attribute(), 0x1E);
  printer.screen_printf_marked(7, 15, "z");
  EXPECT_EQ(screen.attribute(), 7);
}

TEST_F(PrinterTest, MarksFromValuesAreMarkup) {
  printer.screen_printf_marked(7, 15, "%s", "a~b~c");
  EXPECT_EQ(screen.text(0), "abc");
  EXPECT_EQ(screen.cell(0, 1).attribute, 15);
}

TEST_F(PrinterTest, LogLosesCarriageReturnsOnly) {
  open_log();
  printer.screen_and_log_printf("line\r\r\nnext~\r\n");
  EXPECT_EQ(log, "line\nnext~\n");  // screen_and_log_printf has no markup
  EXPECT_EQ(screen.text(0), "line");
  EXPECT_EQ(screen.text(1), "next~");
}

TEST_F(PrinterTest, ScreenOnlyPrintersNeverLog) {
  open_log();
  printer.screen_printf_marked(7, 15, "marked ~x~\r\n");
  printer.screen_printf("plain\r\n");
  EXPECT_EQ(log, "");
  EXPECT_EQ(screen.text(0), "marked x");
}

TEST_F(PrinterTest, WithoutLogOnlyTheScreen) {
  printer.screen_and_log_printf("a");
  printer.screen_and_log_printf_marked(7, 15, "b");
  EXPECT_EQ(screen.text(0), "ab");
}

TEST_F(PrinterTest, NullFormatDoesNothing) {
  open_log();
  screen.set_attribute(0x4F);
  const char* no_format = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  printer.screen_and_log_printf(no_format);
  printer.screen_and_log_printf_marked(7, 15, no_format);
  printer.screen_printf_marked(7, 15, no_format);
#pragma GCC diagnostic pop
  EXPECT_EQ(screen.rows(), 0);
  EXPECT_EQ(log, "");
  EXPECT_EQ(screen.attribute(), 0x4F);
}

TEST_F(PrinterTest, LongTextIsNotCut) {
  open_log();
  const std::string long_text(5000, 'x');
  printer.screen_and_log_printf("%s|", long_text.c_str());
  EXPECT_EQ(log, long_text + "|");
}

TEST_F(PrinterTest, LogIsUtf8) {
  open_log();
  printer.screen_and_log_printf("\xC4\xB3 \x1B\xDB");
  EXPECT_EQ(log, "\u2500\u2502 \u2190\u2588");  // ESC shows as its arrow glyph
  EXPECT_EQ(screen.cell(0, 4).character, 0xDB);
}

TEST_F(PrinterTest, LinesAsDataInTheirAttributesWithTheirOwnLogCopy) {
  open_log();
  LineBuilder lines(7);
  lines.colour(14).text("a").attribute(0x2A).text_and_log("\xDF", "\xDB").text_and_log("s", "");
  lines.background(0).end_line();
  printer.print(lines.take());
  EXPECT_EQ(screen.text(0), "a\xDFs");
  EXPECT_EQ(screen.cell(0, 0).attribute, 14);
  EXPECT_EQ(screen.cell(0, 1).attribute, 0x2A);
  EXPECT_EQ(screen.cell(0, 2).attribute, 0x2A);
  EXPECT_EQ(screen.attribute(), 10);
  EXPECT_EQ(log, "a\u2588\n");
}

// A bar told apart by colour alone shows its log form where colours do not
// show; any other text stays as it is.
TEST_F(PrinterTest, ColourBarShowsItsGlyphsWithoutColours) {
  for (const bool colours : {true, false}) {
    ScreenModel plain;
    plain.set_colours(colours);
    Printer without_log(plain);
    LineBuilder lines(7);
    lines.attribute(0x1A).colour_bar("\xDF\xDF", "\xDB\xDB").text_and_log("\xDF", "\xDB");
    without_log.print(lines.take());
    EXPECT_EQ(plain.text(0), colours ? "\xDF\xDF\xDF" : "\xDB\xDB\xDF") << colours;
    EXPECT_EQ(plain.cell(0, 0).attribute, 0x1A) << colours;
  }
}

}  // namespace
}  // namespace brental
