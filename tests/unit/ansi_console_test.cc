// The ANSI terminal console, writing into a pipe that the test reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ansi_console_posix.h"
#include "support/console_capture.h"

namespace brental {
namespace {

using testing::Capture;
using testing::NoKeys;

TEST(AnsiConsole, ColoursAndGlyphs) {
  Capture capture;
  NoKeys keys;
  {
    AnsiConsole console(capture.fd(), keys);
    console.set_attribute(0x2A);  // light green on green
    console.write("\xDF");
    console.set_colour(1);
    console.write("\x1B");
    console.write("\r\n");
  }
  EXPECT_EQ(capture.read(), "\x1b[0;92;42m\u2580\x1b[0;34;42m\u2190\r\n\x1b[0m");
}

TEST(AnsiConsole, BidirectionalControlsShowAsReplacements) {
  Capture capture;
  NoKeys keys;
  {
    AnsiConsole console(capture.fd(), keys);
    console.write_utf8("Ann \xE2\x80\xAEgnp \xE2\x81\xA7x");
    console.write("\r\n");
  }
  const std::string out = capture.read();
  EXPECT_EQ(out.find("\xE2\x80\xAE"), std::string::npos) << out;
  EXPECT_EQ(out.find("\xE2\x81\xA7"), std::string::npos) << out;
  EXPECT_NE(out.find("Ann \uFFFDgnp \uFFFDx"), std::string::npos) << out;
}

TEST(AnsiConsole, CounterRewritesCollapse) {
  Capture capture;
  NoKeys keys;
  {
    AnsiConsole console(capture.fd(), keys);
    console.write("Line...");
    for (int i = 1; i <= 1000; ++i) {
      console.move_to_column(8);
      console.clear_to_end_of_line();
      console.write("#" + std::to_string(i));
      console.clear_to_end_of_line();
    }
    console.move_to_column(8);
    console.write("Done   ");
    console.clear_to_end_of_line();
    console.write("\r\n");
  }
  const std::string out = capture.read();
  // However many rewrites reached the terminal, the last one is there, and
  // far fewer than a thousand did.
  EXPECT_NE(out.find("#1000\x1b[K\x1b[8GDone   \x1b[K\r\n"), std::string::npos) << out;
  EXPECT_LT(out.size(), 1000u * 10);
  EXPECT_EQ(out.substr(0, 17), "\x1b[0;37;40mLine...");
}

TEST(AnsiConsole, TextLeftOfARewriteIsKept) {
  Capture capture;
  NoKeys keys;
  {
    AnsiConsole console(capture.fd(), keys);
    console.write("0123456789");
    console.move_to_column(8);
    console.clear_to_end_of_line();
    console.move_to_column(2);
    console.write("X");  // left of the rewrite: must survive the next one
    console.move_to_column(8);
    console.clear_to_end_of_line();
    console.write("\r\n");
  }
  EXPECT_NE(capture.read().find("\x1b[2GX"), std::string::npos);
}

// Gives one line with the echo given.
class OneLine : public KeySource {
 public:
  explicit OneLine(TypedLine line) : line_(std::move(line)) {}
  int read_key() override { return kEscapeKey; }
  TypedLine read_line() override { return line_; }

 private:
  TypedLine line_;
};

TEST(AnsiConsole, ReadLineShowsWhatTheTerminalDidNot) {
  struct Case {
    TypedLine::Echo echo;
    std::string shown_after_prompt;
  } cases[] = {
      {TypedLine::Echo::text_and_line_end, ""},  // Enter: the terminal showed it all
      {TypedLine::Echo::text, "\r\n"},           // Ctrl-D: the cursor is still on the line
      {TypedLine::Echo::none, "typed\r\n"},      // from a pipe: nothing was shown
  };
  for (const Case& c : cases) {
    Capture capture;
    OneLine keys({"typed", c.echo});
    {
      AnsiConsole console(capture.fd(), keys);
      console.write("->");
      EXPECT_EQ(console.read_line(), "typed");
      console.write("next\r\n");
    }
    EXPECT_EQ(capture.read(), "\x1b[0;37;40m->" + c.shown_after_prompt + "next\r\n\x1b[0m")
        << static_cast<int>(c.echo);
  }
}

}  // namespace
}  // namespace brental
