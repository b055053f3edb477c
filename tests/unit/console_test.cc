// The two real consoles: the plain-text writer and the ANSI terminal, each
// writing into a pipe that the test reads back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/ansi_console_posix.h"
#include "platform/plain_console_posix.h"
#include "util/file_search.h"

namespace brental {
namespace {

class NoKeys : public KeySource {
 public:
  int read_key() override { return kEscapeKey; }
  TypedLine read_line() override { return {"typed", TypedLine::Echo::none}; }
};

// Captures what a console writes to a file descriptor.
class Capture {
 public:
  Capture() {
    EXPECT_EQ(::pipe(fds_), 0);
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  ~Capture() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int fd() const { return fds_[1]; }
  std::string read() {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fds_[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
    return text;
  }

 private:
  int fds_[2];
};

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

TEST(WildcardMatch, DosStyleWithoutCase) {
  struct Case {
    std::string pattern, name;
    bool match;
  } cases[] = {
      {"*.QWK", "mybbs.qwk", true},
      {"*.qwk", "A.QWK", true},
      {"MY?BS.QWK", "MYBBS.QWK", true},
      {"MY?BS.QWK", "MYBS.QWK", false},
      {"*.*", "NOEXT", true},
      {"*.*", "a.b", true},
      {"NAME.*", "NAME", true},
      {"*.QWK", "QWK", false},
      {"*", "anything", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"", "x", false},
      // A star that must take the letter the pattern names next.
      {"*S.QWK", "SS.QWK", true},
      {"*.QWK", "A.QWK.QWK", true},
      {"M*BBS*.QWK", "MYBBS.QWK", true},
      {"MYBBS.QW?", "MYBBS.QW", false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

}  // namespace
}  // namespace brental
