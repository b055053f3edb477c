// The plain-text console, writing into a pipe that the test reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plain_console_posix.h"
#include "support/console_capture.h"

namespace brental {
namespace {

using testing::Capture;
using testing::NoKeys;

TEST(PlainConsole, LinesAsTheyStandOnTheScreen) {
  Capture capture;
  NoKeys keys;
  {
    PlainConsole console(capture.fd(), keys);
    console.write("Processing conference #1 [A]...");
    console.move_to_column(32);
    console.clear_to_end_of_line();
    console.write("#1");
    console.move_to_column(32);
    console.clear_to_end_of_line();
    console.write("#2");
    console.move_to_column(32);
    console.write("Done   \r\n");
    console.write("Press any key to continue...");
    console.write("\r");
    console.clear_to_end_of_line();
    console.write("next\r\nover\rOV\r\n");
    console.write("\xC4\x1B\x07\r\n");  // CP437 and control bytes as glyphs
    console.write("prompt ->");
    EXPECT_EQ(console.read_line(), "typed");  // echoed as a terminal would
    console.write("partial");
  }
  EXPECT_EQ(capture.read(),
            "Processing conference #1 [A]...Done   \n"
            "next\n"
            "OVer\n"
            "\u2500\u2190\u2022\n"
            "prompt ->typed\n"
            "partial\n");
}

TEST(PlainConsole, FullNamesInUtf8TakeTheirColumns) {
  Capture capture;
  NoKeys keys;
  {
    PlainConsole console(capture.fd(), keys);
    // A wide character takes two cells: the column after it is where the
    // terminal would stand.
    console.write_utf8("Zo\xC3\xAB \xE6\x97\xA5");
    console.move_to_column(8);
    console.write("|\x81\r\n");
    console.write_utf8("\xC5\x81ukasz");
    console.write("\rX\r\n");  // overwritten in place
  }
  EXPECT_EQ(capture.read(), "Zo\u00EB \u65E5 |\u00FC\nXukasz\n");
}

TEST(PlainConsole, BidirectionalControlsShowAsReplacements) {
  // An override or an isolate from a packet would reorder the rest of the
  // line; each shows as U+FFFD in its column.
  Capture capture;
  NoKeys keys;
  {
    PlainConsole console(capture.fd(), keys);
    console.write_utf8("Ann \xE2\x80\xAEgnp \xE2\x81\xA7x");
    console.write("|\r\n");
  }
  EXPECT_EQ(capture.read(), "Ann \uFFFDgnp \uFFFDx|\n");
}

TEST(PlainConsole, LineFeedKeepsTheColumn) {
  Capture capture;
  NoKeys keys;
  {
    PlainConsole console(capture.fd(), keys);
    console.write("abc\nd\r\n");
  }
  EXPECT_EQ(capture.read(), "abc\n   d\n");
}

TEST(PlainConsole, FlushWritesThePartialLineOnce) {
  Capture capture;
  NoKeys keys;
  PlainConsole console(capture.fd(), keys);
  console.write("Removing temporary directory...");
  console.flush();  // another program writes next
  EXPECT_EQ(capture.read(), "Removing temporary directory...");
  console.write("\r\nnext");
  console.flush();
  console.write(" line\r\n");
  console.write("prompt");
  console.flush();
  console.write("\r");
  console.clear_to_end_of_line();  // what was written no longer stands
  console.write("other\r\n");
  console.finish();
  EXPECT_EQ(capture.read(), "\nnext line\nprompt\nother\n");
}

// Notes what had reached the output each time a key or a line was awaited.
class WatchingKeys : public KeySource {
 public:
  explicit WatchingKeys(Capture& capture) : capture_(capture) {}
  int read_key() override {
    seen.push_back(capture_.read());
    return 'x';
  }
  TypedLine read_line() override {
    seen.push_back(capture_.read());
    return {"typed", TypedLine::Echo::none};
  }
  std::vector<std::string> seen;

 private:
  Capture& capture_;
};

TEST(PlainConsole, CompleteLinesAreWrittenBeforeEveryWait) {
  Capture capture;
  WatchingKeys keys(capture);
  {
    PlainConsole console(capture.fd(), keys);
    console.write("menu\r\nline two\r\n");
    console.read_key();
    console.write("report\r\nPress any key...");  // the prompt goes out too
    console.read_key();
    console.write("\r\n\r\nSubject ->");
    console.read_line();
    console.write("Press any key to continue...");
    console.read_key();
    // Overwritten on the screen: the stream ends the prompt's line instead.
    console.write("\r");
    console.clear_to_end_of_line();
    console.write("after");
  }
  EXPECT_EQ(keys.seen,
            (std::vector<std::string>{"menu\nline two\n", "report\nPress any key...",
                                      "\n\nSubject ->", "typed\nPress any key to continue..."}));
  EXPECT_EQ(capture.read(), "\nafter\n");
}

}  // namespace
}  // namespace brental
