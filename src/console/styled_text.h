// Screen text as data: lines of runs, each run in one attribute, with the
// copy that the log receives. Reports build their lines with a LineBuilder
// and a Pager prints them, so a report can be tested by comparing lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brental {

// The attribute in use, as a base attribute.
constexpr int kCurrentAttribute = -1;

struct TextRun {
  int attribute = 7;  // the whole attribute byte: background high, foreground low
  std::string text;   // CP437 as shown on the screen
  std::string log;    // what the log receives for it; its carriage returns are dropped
  // A bar of a graph: on a narrow screen it ends at the last column instead
  // of wrapping; the log keeps it whole.
  bool bar = false;
  // text and log are UTF-8, as the user typed them, not code page 437.
  bool utf8 = false;
  // The text tells things apart by colour alone: a screen without colours
  // shows the log copy, which does it with glyphs, instead.
  bool needs_colour = false;
};

struct StyledLine {
  std::vector<TextRun> runs;
  // Shown after "Press any key to continue..." and a key.
  bool pause_before = false;

  // The screen text, and the log copy, of the whole line.
  std::string text() const;
  std::string log_text() const;
};

// Builds lines as the console would show them: the attribute changes as
// colours and attributes are set, and marked texts switch between a base
// and a highlight attribute. Runs in the same attribute are joined.
class LineBuilder {
 public:
  explicit LineBuilder(int attribute) : attribute_(attribute & 0xFF) {}

  // Foreground only; background only; the whole attribute.
  LineBuilder& colour(int colour);
  LineBuilder& background(int colour);
  LineBuilder& attribute(int attribute);
  int attribute() const { return attribute_; }

  // Text in the current attribute, shown and logged alike; a line feed in
  // it ends the line.
  LineBuilder& text(std::string_view text) { return text_and_log(text, text); }
  // Text that the log receives in another form (no colours there).
  LineBuilder& text_and_log(std::string_view text, std::string_view log);
  // A bar of a graph (see TextRun::bar), shown and logged alike, or with
  // another log copy.
  LineBuilder& bar(std::string_view text) { return bar(text, text); }
  LineBuilder& bar(std::string_view text, std::string_view log);
  // A bar whose text needs colours to be read (see TextRun::needs_colour);
  // log is its form in glyphs alone, as wide as text.
  LineBuilder& colour_bar(std::string_view text, std::string_view log);
  // UTF-8 text as the user typed it, shown and logged alike.
  // Requires: valid UTF-8.
  LineBuilder& utf8_text(std::string_view text);
  // A marked text: a '~' switches between base and highlight, "~~" shows
  // one '~'; the marks are neither shown nor logged. base -1 is the
  // attribute in use. Afterwards the attribute is base.
  LineBuilder& marked(int base, int highlight, std::string_view text, bool logged = true);
  // "\r\n", and a new line.
  LineBuilder& end_line();
  // The next line (the one now being built) pauses before it is shown.
  LineBuilder& pause_here();

  // The lines so far, the unfinished last one included when it has text.
  std::vector<StyledLine> take();

 private:
  void append(std::string_view text, std::string_view log, bool bar = false,
              bool needs_colour = false);

  int attribute_;
  std::vector<StyledLine> lines_;
  StyledLine current_;
};

}  // namespace brental
