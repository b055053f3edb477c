// The built program on a real terminal: a tmux pane, driven with
// send-keys and read back with capture-pane, colours included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/terminal_screen.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

// Colours as the terminal numbers them (SGR 30-37 are 0-7, 90-97 are 8-15).
constexpr int kBlack = 0;
constexpr int kBlue = 4;          // PC 1
constexpr int kGreen = 2;         // PC 2
constexpr int kLightGrey = 7;     // PC 7
constexpr int kLightGreen = 10;   // PC 10
constexpr int kLightBlue = 12;    // PC 9
constexpr int kYellow = 11;       // PC 14
constexpr int kBrightWhite = 15;  // PC 15

// Hours with known shares of the largest (10 messages at hour 0), so that
// each bar colour appears.
tools::PacketPlan hours_packet() {
  struct Hour {
    int hour;
    int count;
  } hours[] = {{0, 10}, {1, 5}, {8, 1}, {9, 3}, {12, 2}, {20, 6}, {23, 4}};
  tools::PacketPlan plan;
  tools::ConferencePlan main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  for (const Hour& h : hours) {
    char time[8];
    std::snprintf(time, sizeof time, "%02d:15", h.hour);
    for (int i = 0; i < h.count; ++i) {
      main_board.messages.push_back(message("05-04-26", time, "Alice", "Bob", "Hours"));
    }
  }
  plan.conferences.push_back(main_board);
  return plan;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests need it";
    sandbox_.make_packet(hours_packet(), "MYBBS.QWK");
  }

  // Starts brental on MYBBS.QWK; shell_tail runs after it ends. The shell
  // catches Ctrl-C itself so that it lives on to report the status.
  void start(const std::string& shell_tail) {
    const std::string command = "trap : INT; " + shell_quoted(sandbox_.program_dir() + "/brental") +
                                " MYBBS.QWK; " + shell_tail;
    std::string output;
    ASSERT_TRUE(pane_.start(command, &output)) << output;
  }

  void send_keys(const std::string& key) { pane_.send_keys(key); }
  std::string capture(bool colours = false) { return pane_.capture(colours); }
  bool wait_for(const std::function<bool(const std::string&)>& ready) {
    return pane_.wait_for(ready);
  }
  bool wait_for_text(const std::string& text, int times = 1) {
    return pane_.wait_for_text(text, times);
  }

  static constexpr const char* kMenuLastItem = "\u2502 ESC - quit";

  Sandbox sandbox_;
  TmuxSession pane_{sandbox_};
};

TEST_F(TerminalTest, MenuAndHourGraphInColourThenEscape) {
  start(kReportTerminal);
  ASSERT_TRUE(wait_for_text(kMenuLastItem)) << capture();

  // The menu box in Unicode box characters: keys green, the rest bright white.
  TerminalScreen screen(capture(true));
  const int top = screen.last_row("\u250C" + repeated("\u2500", 40) + "\u2510");
  ASSERT_GE(top, 0) << capture();
  ASSERT_LT(top + 13, static_cast<int>(screen.rows()));
  EXPECT_EQ(screen.text(static_cast<size_t>(top + 13)),
            "\u2514" + repeated("\u2500", 40) + "\u2518");
  struct Item {
    int line;
    std::string text;
    int key_columns;
  } items[] = {
      {1, "\u2502 1 - Write graph" + std::string(24, ' ') + "\u2502", 1},
      {10, "\u2502 A - Number written on each day*        \u2502", 1},
      {11, "\u2502 B - Conversations                      \u2502", 1},
      {12, "\u2502 ESC - quit                             \u2502", 3},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.text);
    const TerminalLine& line = screen.row(static_cast<size_t>(top + item.line));
    ASSERT_EQ(text_of(line), item.text);
    for (size_t c = 0; c < line.size(); ++c) {
      const bool key = c >= 2 && c < 2 + static_cast<size_t>(item.key_columns);
      EXPECT_EQ(line[c].foreground, key ? kGreen : kBrightWhite) << "column " << c;
    }
  }
  for (const TerminalCell& cell : screen.row(static_cast<size_t>(top)))
    EXPECT_EQ(cell.foreground, kBrightWhite);

  // An arrow key is no menu key: the menu keeps waiting.
  send_keys("Up");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  send_keys("Right");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::string pane = capture();
  EXPECT_EQ(count_of(pane, kMenuLastItem), 1) << pane;
  EXPECT_EQ(pane.find("EXIT="), std::string::npos) << pane;
  EXPECT_EQ(pane.find("Removing temporary directory"), std::string::npos) << pane;

  send_keys("1");
  ASSERT_TRUE(wait_for([](const std::string& text) {
    const size_t graph = text.find("Write Graph :");
    return graph != std::string::npos && text.find("Press any key...", graph) != std::string::npos;
  })) << capture();
  screen = TerminalScreen(capture(true));
  struct HourLine {
    std::string label;
    int label_colour;
    int stars;
    int bar_colour;
  } hour_lines[] = {
      {"00-01h", kYellow, 60, kYellow},        // the largest hour
      {"01-02h", kYellow, 30, kGreen},         // 50 per cent
      {"05-06h", kGreen, 0, kDefaultColour},   // no messages
      {"08-09h", kLightBlue, 6, kBlue},        // 10 per cent
      {"09-10h", kLightBlue, 18, kGreen},      // 30 per cent
      {"12-13h", kLightBlue, 12, kLightBlue},  // 20 per cent
      {"16-17h", kLightBlue, 0, kDefaultColour},
      {"20-21h", kLightGreen, 36, kLightGreen},  // 60 per cent
      {"23-00h", kYellow, 24, kGreen},           // 40 per cent
  };
  for (const HourLine& hour : hour_lines) {
    SCOPED_TRACE(hour.label);
    const int index = screen.last_row(hour.label);
    ASSERT_GE(index, 0) << capture();
    const TerminalLine& line = screen.row(static_cast<size_t>(index));
    ASSERT_EQ(line.size(), 17u + static_cast<size_t>(hour.stars)) << text_of(line);
    for (size_t c = 0; c < 16; ++c) {
      EXPECT_EQ(line[c].foreground, hour.label_colour) << "column " << c;
      EXPECT_EQ(line[c].background, kBlack) << "column " << c;
    }
    EXPECT_EQ(line[16].glyph, ":");
    EXPECT_EQ(line[16].foreground, kLightGrey);
    for (size_t c = 17; c < line.size(); ++c) {
      EXPECT_EQ(line[c].glyph, "*");
      EXPECT_EQ(line[c].foreground, hour.bar_colour) << "column " << c;
    }
  }
  const int prompt = screen.last_row("Press any key...");
  ASSERT_GE(prompt, 0);
  EXPECT_EQ(screen.row(static_cast<size_t>(prompt))[0].foreground, kLightGrey);

  // Nor is an arrow key an answer to the report's prompt.
  send_keys("Down");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  pane = capture();
  EXPECT_EQ(count_of(pane, kMenuLastItem), 1) << pane;
  send_keys("x");
  ASSERT_TRUE(wait_for_text(kMenuLastItem, 2)) << capture();
  send_keys("Escape");
  ASSERT_TRUE(wait_for_text("\nDONE")) << capture();
  pane = capture();
  EXPECT_NE(pane.find("Removing temporary directory...\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("EXIT=0\n"), std::string::npos) << pane;
  // The terminal is back in its line mode, with echo.
  EXPECT_NE(pane.find("TTY=icanon echo\n"), std::string::npos) << pane;
  // And in its default colours.
  screen = TerminalScreen(capture(true));
  const int exit_line = screen.last_row("EXIT=");
  ASSERT_GE(exit_line, 0);
  EXPECT_EQ(screen.row(static_cast<size_t>(exit_line))[0].foreground, kDefaultColour);
  EXPECT_EQ(screen.row(static_cast<size_t>(exit_line))[0].background, kDefaultColour);
  EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
}

TEST_F(TerminalTest, AltKeysAreIgnored) {
  start(kReportTerminal);
  ASSERT_TRUE(wait_for_text(kMenuLastItem)) << capture();
  // Escape followed at once by a key that starts no key sequence: a key
  // pressed with Alt held down, no Escape. The menu ignores it as it ignores
  // any key it does not know; the next key acts.
  for (const char* alt_key : {"M-4", "M-x", "M-Escape", "M-Up"}) send_keys(alt_key);
  send_keys("1");
  ASSERT_TRUE(wait_for([](const std::string& pane) {
    return pane.find("Press any key...") != std::string::npos ||
           pane.find("\nDONE") != std::string::npos;
  })) << capture();
  std::string pane = capture();
  ASSERT_NE(pane.find("Write Graph :"), std::string::npos) << pane;
  // At a report's prompt, as an arrow key, it is no answer: the "1" after it
  // answers, and the Escape then quits at the menu.
  send_keys("M-y");
  send_keys("1");
  send_keys("Escape");
  ASSERT_TRUE(wait_for_text("\nDONE")) << capture();
  pane = capture();
  EXPECT_EQ(count_of(pane, "Write Graph :"), 1) << pane;
  EXPECT_EQ(count_of(pane, kMenuLastItem), 2) << pane;
  EXPECT_NE(pane.find("EXIT=0\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("TTY=icanon echo\n"), std::string::npos) << pane;
}

TEST_F(TerminalTest, CtrlDEndsOneReadOnly) {
  start(kReportTerminal);
  ASSERT_TRUE(wait_for_text(kMenuLastItem)) << capture();
  struct Step {
    std::vector<const char*> keys;
    const char* shown;  // waited for, its count given
    int times;
  } steps[] = {
      // At a line prompt: an empty line; the menu comes back on a line of its own.
      {{"8"}, "Subject ->", 1},
      {{"C-d"}, kMenuLastItem, 2},
      // Text typed before it: one Ctrl-D ends the text, and the search
      // for it runs; its close then waits for a key.
      {{"9"}, "History for ->", 1},
      {{"some", "C-d"}, "History of some :", 1},
      {{"x"}, kMenuLastItem, 3},
      // And the menu still answers keys.
      {{"1"}, "Press any key...", 2},
      // Awaiting a key: it counts as Escape for that one read. It answers
      // the prompt, and at the menu it quits.
      {{"C-d"}, kMenuLastItem, 4},
      {{"C-d"}, "\nDONE", 1},
  };
  for (const Step& step : steps) {
    for (const char* key : step.keys) send_keys(key);
    ASSERT_TRUE(wait_for([&](const std::string& pane) {
      return count_of(pane, step.shown) >= step.times || pane.find("\nDONE") != std::string::npos;
    })) << capture();
    ASSERT_GE(count_of(capture(), step.shown), step.times) << step.shown << "\n" << capture();
  }
  const std::string pane = capture();
  EXPECT_NE(pane.find("\nSubject ->\n\u250C"), std::string::npos) << pane;
  EXPECT_NE(pane.find("\nHistory for ->some\n\nHistory of some :"), std::string::npos) << pane;
  EXPECT_NE(pane.find("EXIT=0\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("TTY=icanon echo\n"), std::string::npos) << pane;
}

TEST_F(TerminalTest, CtrlZAndFgBringBackTheKeyWait) {
  // Interactive shells with job control in the pane; brental runs as their job.
  for (const char* shell : {"dash -i", "bash --norc --noprofile -i"}) {
    SCOPED_TRACE(shell);
    TmuxSession pane(sandbox_);
    const std::string command = "env B=" + shell_quoted(sandbox_.program_dir() + "/brental") +
                                " R=" + shell_quoted(kReportTerminal) + " PS1='$ ' " + shell;
    std::string output;
    ASSERT_TRUE(pane.start(command, &output)) << output;
    ASSERT_TRUE(pane.wait_for_text("$")) << pane.capture();  // the prompt
    // Alone on its command line: a shell may run the next command once the
    // job stops.
    pane.send_keys("\"$B\" MYBBS.QWK");
    pane.send_keys("Enter");
    ASSERT_TRUE(pane.wait_for_text(kMenuLastItem)) << pane.capture();
    const std::string tty = pane.pane_tty();
    const auto modes_become = [&](const std::string& modes) {
      return pane.wait_for([&](const std::string&) { return terminal_modes(tty) == modes; });
    };
    ASSERT_TRUE(modes_become("-icanon -echo")) << terminal_modes(tty);  // the menu's key wait

    pane.send_keys("C-z");
    ASSERT_TRUE(pane.wait_for_text("Stopped")) << pane.capture();
    // Stopped with the terminal as it was found (a shell may then set its own).
    if (std::string(shell).rfind("dash", 0) == 0) {
      EXPECT_EQ(terminal_modes(tty), "icanon echo") << pane.capture();
    }
    pane.send_keys("fg");
    pane.send_keys("Enter");
    ASSERT_TRUE(modes_become("-icanon -echo")) << terminal_modes(tty) << "\n" << pane.capture();
    // The menu is shown again below the shell's lines.
    ASSERT_TRUE(pane.wait_for_text(kMenuLastItem, 2)) << pane.capture();
    // One key acts, without Enter.
    pane.send_keys("1");
    ASSERT_TRUE(pane.wait_for([](const std::string& text) {
      const size_t graph = text.find("Write Graph :");
      return graph != std::string::npos &&
             text.find("Press any key...", graph) != std::string::npos;
    })) << pane.capture();
    pane.send_keys("x");
    ASSERT_TRUE(pane.wait_for_text(kMenuLastItem, 3)) << pane.capture();
    // Stopped while a search text is typed: its prompt and the text so far
    // come back, and the typing goes on.
    pane.send_keys("9");
    ASSERT_TRUE(pane.wait_for_text("History for ->")) << pane.capture();
    pane.send_text("Ali");
    ASSERT_TRUE(pane.wait_for_text("History for ->Ali")) << pane.capture();
    pane.send_keys("C-z");
    ASSERT_TRUE(pane.wait_for_text("Stopped", 2)) << pane.capture();
    pane.send_keys("fg");
    pane.send_keys("Enter");
    ASSERT_TRUE(pane.wait_for_text("History for ->Ali", 2)) << pane.capture();
    pane.send_text("ce");
    pane.send_keys("Enter");
    // 31 matches: a pause after 20 of them, then the close.
    const auto shown_after_heading = [&](const char* prompt) {
      return pane.wait_for([&](const std::string& text) {
        const size_t heading = text.find("History of Alice :");
        return heading != std::string::npos && text.find(prompt, heading) != std::string::npos;
      });
    };
    ASSERT_TRUE(shown_after_heading("Press any key to continue...")) << pane.capture();
    pane.send_keys("x");
    ASSERT_TRUE(shown_after_heading("Press any key...")) << pane.capture();
    const int menus = count_of(pane.capture(), kMenuLastItem);
    pane.send_keys("x");
    ASSERT_TRUE(pane.wait_for_text(kMenuLastItem, menus + 1)) << pane.capture();
    pane.send_keys("Escape");
    ASSERT_TRUE(pane.wait_for_text("Removing temporary directory...")) << pane.capture();
    pane.send_keys("eval \"$R\"");
    pane.send_keys("Enter");
    ASSERT_TRUE(pane.wait_for_text("\nDONE")) << pane.capture();
    const std::string text = pane.capture();
    EXPECT_NE(text.find("EXIT=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TTY=icanon echo\n"), std::string::npos) << text;
    EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
  }
}

TEST_F(TerminalTest, KeysTypedAheadAreNotEchoed) {
  // An archiver that waits for the test's word before it unpacks.
  sandbox_.write_file("slowzip",
                      "#!/bin/sh\n"
                      ": > STARTED\n"
                      "while [ ! -e GO ]; do sleep 0.05; done\n"
                      "exec unzip \"$@\"\n");
  make_executable(sandbox_.path("slowzip"));
  sandbox_.write_config("./slowzip -o -qq [ARCHNAME] -d [TOPATH]\n[MSG-NUM]\nno\n");
  start(kReportTerminal);
  ASSERT_TRUE(wait_for([&](const std::string&) { return sandbox_.exists("STARTED"); }))
      << capture();
  // Typed while the archiver runs: not shown, and read once the menu waits.
  send_keys("%");
  send_keys("1");
  sandbox_.write_file("GO", "");
  ASSERT_TRUE(wait_for([](const std::string& pane) {
    const size_t graph = pane.find("Write Graph :");
    return graph != std::string::npos && pane.find("Press any key...", graph) != std::string::npos;
  })) << capture();
  std::string pane = capture();
  EXPECT_EQ(pane.substr(0, pane.find("Write Graph :")).find('%'), std::string::npos) << pane;
  send_keys("x");
  ASSERT_TRUE(wait_for_text(kMenuLastItem, 2)) << capture();
  send_keys("Escape");
  ASSERT_TRUE(wait_for_text("\nDONE")) << capture();
  pane = capture();
  EXPECT_NE(pane.find("EXIT=0\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("TTY=icanon echo\n"), std::string::npos) << pane;
}

TEST_F(TerminalTest, AFatalErrorLeavesTheTerminalAsFound) {
  sandbox_.write_file("BROKEN.QWK", "no archive at all");
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"BROKEN.QWK"}, "ERROR: The archiver ("},  // unzip refused it
      {{"MYBBS.QWK", "@nodir/list"},
       "ERROR creating file nodir/LIST (No such file or directory) !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TmuxSession pane(sandbox_);
    std::string command = shell_quoted(sandbox_.program_dir() + "/brental");
    for (const std::string& argument : c.arguments) command += " " + shell_quoted(argument);
    std::string output;
    ASSERT_TRUE(pane.start(command + "; " + kReportTerminal, &output)) << output;
    ASSERT_TRUE(pane.wait_for_text("\nDONE")) << pane.capture();
    const std::string text = pane.capture();
    EXPECT_NE(text.find(c.error), std::string::npos) << text;
    EXPECT_NE(text.find("EXIT=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TTY=icanon echo\n"), std::string::npos) << text;
  }
}

TEST_F(TerminalTest, ABackgroundRunLeavesTheTerminalToTheShell) {
  // A job started with '&' may not change the terminal's mode: trying would
  // stop it (SIGTTOU), and the wait below would never end.
  const std::string command = "env B=" + shell_quoted(sandbox_.program_dir() + "/brental") +
                              " R=" + shell_quoted(kReportTerminal) + " PS1='$ ' dash -i";
  std::string output;
  ASSERT_TRUE(pane_.start(command, &output)) << output;
  ASSERT_TRUE(wait_for_text("$")) << capture();  // the prompt
  send_keys("\"$B\" MYBBS.QWK /Q > OUT & wait; eval \"$R\"");
  send_keys("Enter");
  ASSERT_TRUE(wait_for_text("\nDONE")) << capture();
  const std::string pane = capture();
  EXPECT_NE(pane.find("EXIT=0\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("TTY=icanon echo\n"), std::string::npos) << pane;
  EXPECT_NE(sandbox_.read_file("OUT").find("Removing temporary directory..."), std::string::npos);
}

TEST_F(TerminalTest, TopListPromptIsErasedByTheNextEntry) {
  // Twenty senders, sender i with 21 - i messages: the list pages once,
  // before the 17th entry.
  tools::PacketPlan plan;
  tools::ConferencePlan main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  for (int i = 1; i <= 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Sender %02d", i);
    for (int k = 0; k < 21 - i; ++k) {
      main_board.messages.push_back(message("05-04-26", "10:00", name, "All", "Paging"));
    }
  }
  plan.conferences.push_back(main_board);
  sandbox_.make_packet(plan, "MYBBS.QWK");

  start(kReportTerminal);
  ASSERT_TRUE(wait_for_text(kMenuLastItem)) << capture();
  send_keys("4");
  ASSERT_TRUE(wait_for_text("Press any key to continue...")) << capture();
  TerminalScreen screen(capture(true));
  const int pause = screen.last_row("Press any key to continue...");
  ASSERT_GE(pause, 1);
  EXPECT_EQ(screen.row(static_cast<size_t>(pause))[0].foreground, kLightGrey);
  EXPECT_EQ(screen.text(static_cast<size_t>(pause - 1)).substr(0, 9), "Sender 16");

  send_keys("x");
  ASSERT_TRUE(wait_for_text("[Total: 20 persons]      Press any key...")) << capture();
  screen = TerminalScreen(capture(true));
  const std::string pane = capture();
  EXPECT_EQ(pane.find("Press any key to continue..."), std::string::npos) << pane;
  const int sixteen = screen.last_row("Sender 16");
  const int seventeen = screen.last_row("Sender 17");
  ASSERT_GE(sixteen, 0) << pane;
  EXPECT_EQ(seventeen, sixteen + 1) << pane;  // printed over the prompt, on its line
  EXPECT_EQ(screen.text(static_cast<size_t>(seventeen)),
            "Sender 17                   4   1% : ********");
  EXPECT_EQ(screen.row(static_cast<size_t>(sixteen))[0].foreground, kGreen);
  EXPECT_EQ(screen.row(static_cast<size_t>(seventeen))[0].foreground, kLightGreen);

  send_keys("x");
  ASSERT_TRUE(wait_for_text(kMenuLastItem, 2)) << capture();
  send_keys("Escape");
  ASSERT_TRUE(wait_for_text("\nDONE")) << capture();
  EXPECT_NE(capture().find("EXIT=0\n"), std::string::npos) << capture();
}

TEST_F(TerminalTest, CtrlCAtAReportPromptRemovesTheScratchDirectory) {
  start(kReportTerminal);
  ASSERT_TRUE(wait_for_text(kMenuLastItem)) << capture();
  send_keys("4");
  ASSERT_TRUE(wait_for_text("[Total: 1 persons]      Press any key...")) << capture();
  // The last packet stays unpacked while the reports run.
  EXPECT_TRUE(sandbox_.exists("TEMPDIR.QWK"));
  send_keys("C-c");
  ASSERT_TRUE(wait_for_text("\nDONE")) << capture();
  const std::string pane = capture();
  const size_t prompt = pane.find("Press any key...");
  const size_t removing = pane.find("Removing temporary directory...");
  ASSERT_NE(removing, std::string::npos) << pane;
  EXPECT_LT(prompt, removing) << pane;
  EXPECT_NE(pane.find("EXIT=130\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("TTY=icanon echo\n"), std::string::npos) << pane;
  EXPECT_EQ(count_of(pane, kMenuLastItem), 1) << pane;  // no menu after the report
  EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
}

// Ctrl-C at the menu's key wait and at a search's typed line: the same end,
// with the terminal back in its line mode whichever mode the wait had.
TEST(Terminal, CtrlCAtTheMenuAndAtASearchPrompt) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* comment;
    std::vector<const char*> keys;  // sent once the menu stands
    const char* waited_for;
  } cases[] = {
      {"at the menu", {}, nullptr},
      {"at a search prompt", {"8", "half a subj"}, "Subject ->half a subj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    Sandbox sandbox;
    sandbox.make_packet(hours_packet(), "MYBBS.QWK");
    TmuxSession pane(sandbox);
    std::string output;
    ASSERT_TRUE(pane.start("trap : INT; " + shell_quoted(sandbox.program_dir() + "/brental") +
                               " MYBBS.QWK; " + kReportTerminal,
                           &output))
        << output;
    ASSERT_TRUE(pane.wait_for_text("\u2502 ESC - quit")) << pane.capture();
    for (const char* key : c.keys) pane.send_keys(key);
    if (c.waited_for != nullptr) {
      ASSERT_TRUE(pane.wait_for_text(c.waited_for)) << pane.capture();
    }
    pane.send_keys("C-c");
    ASSERT_TRUE(pane.wait_for_text("\nDONE")) << pane.capture();
    const std::string text = pane.capture();
    EXPECT_NE(text.find("Interrupted."), std::string::npos) << text;
    EXPECT_NE(text.find("EXIT=130\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TTY=icanon echo\n"), std::string::npos) << text;
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  }
}

TEST_F(TerminalTest, CtrlBackslashEndsTheRunLikeCtrlC) {
  start(kReportTerminal);  // bash ignores SIGQUIT itself
  ASSERT_TRUE(wait_for_text(kMenuLastItem)) << capture();
  EXPECT_TRUE(sandbox_.exists("TEMPDIR.QWK"));
  send_keys("C-\\");
  ASSERT_TRUE(wait_for_text("\nDONE")) << capture();
  const std::string pane = capture();
  EXPECT_NE(pane.find("Interrupted.\nRemoving temporary directory...\n"), std::string::npos)
      << pane;
  EXPECT_NE(pane.find("EXIT=131\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("TTY=icanon echo\n"), std::string::npos) << pane;
  EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
}

}  // namespace
}  // namespace brental::testing
