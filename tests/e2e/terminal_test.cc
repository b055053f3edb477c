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
#include "support/test_text.h"

namespace brental::testing {
namespace {

// Colours as the terminal numbers them (SGR 30-37 are 0-7, 90-97 are 8-15).
constexpr int kDefaultColour = -1;
constexpr int kBlack = 0;
constexpr int kBlue = 4;          // PC 1
constexpr int kGreen = 2;         // PC 2
constexpr int kLightGrey = 7;     // PC 7
constexpr int kLightGreen = 10;   // PC 10
constexpr int kLightBlue = 12;    // PC 9
constexpr int kYellow = 11;       // PC 14
constexpr int kBrightWhite = 15;  // PC 15

// Generous: the sanitizer build starts slowly.
constexpr auto kWaitLimit = std::chrono::seconds(30);

bool tmux_installed() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (!directory.empty() && ::access((directory + "/tmux").c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// One character cell of a captured pane with the colours in force there.
struct Cell {
  std::string glyph;  // one UTF-8 character
  int foreground = kDefaultColour;
  int background = kDefaultColour;
};
using Line = std::vector<Cell>;

std::string text_of(const Line& line) {
  std::string text;
  for (const Cell& cell : line) text += cell.glyph;
  return text;
}

// Reads the SGR sequences that capture-pane -e writes, in whatever form
// tmux chose, into a foreground and background per cell. The colours carry
// over from one line to the next, as tmux writes only the changes.
std::vector<Line> parse_capture(const std::string& capture) {
  std::vector<Line> lines(1);
  int foreground = kDefaultColour, background = kDefaultColour;
  size_t i = 0;
  while (i < capture.size()) {
    const unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      lines.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7e)) ++end;
      if (end < capture.size() && capture[end] == 'm') {
        std::vector<int> codes;
        std::istringstream parameters(capture.substr(i + 2, end - i - 2));
        std::string code;
        while (std::getline(parameters, code, ';'))
          codes.push_back(code.empty() ? 0 : std::stoi(code));
        if (codes.empty()) codes.push_back(0);
        for (size_t k = 0; k < codes.size(); ++k) {
          const int n = codes[k];
          if (n == 0) {
            foreground = background = kDefaultColour;
          } else if (n >= 30 && n <= 37) {
            foreground = n - 30;
          } else if (n >= 90 && n <= 97) {
            foreground = n - 90 + 8;
          } else if (n == 39) {
            foreground = kDefaultColour;
          } else if (n >= 40 && n <= 47) {
            background = n - 40;
          } else if (n >= 100 && n <= 107) {
            background = n - 100 + 8;
          } else if (n == 49) {
            background = kDefaultColour;
          } else if ((n == 38 || n == 48) && k + 1 < codes.size()) {
            int value = kDefaultColour;
            if (codes[k + 1] == 5 && k + 2 < codes.size()) {
              value = codes[k + 2];
              k += 2;
            } else if (codes[k + 1] == 2) {
              k += 4;  // a direct colour: not one the program uses
            }
            (n == 38 ? foreground : background) = value;
          }
        }
      }
      i = end + 1;
    } else {
      size_t length = 1;
      if (c >= 0xf0) {
        length = 4;
      } else if (c >= 0xe0) {
        length = 3;
      } else if (c >= 0xc0) {
        length = 2;
      }
      lines.back().push_back({capture.substr(i, length), foreground, background});
      i += length;
    }
  }
  return lines;
}

// The index of the last line whose text starts with prefix, or -1.
int last_line_starting(const std::vector<Line>& lines, const std::string& prefix) {
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
    if (text_of(lines[static_cast<size_t>(i)]).rfind(prefix, 0) == 0) return i;
  }
  return -1;
}

int count_of(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Hours with known shares of the largest (10 messages at hour 0), so that
// each bar colour appears.
tools::PacketSpec hours_packet() {
  struct Hour {
    int hour;
    int count;
  } hours[] = {{0, 10}, {1, 5}, {8, 1}, {9, 3}, {12, 2}, {20, 6}, {23, 4}};
  tools::PacketSpec spec;
  tools::ConferenceSpec main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  for (const Hour& h : hours) {
    char time[8];
    std::snprintf(time, sizeof time, "%02d:15", h.hour);
    for (int i = 0; i < h.count; ++i) {
      main_board.messages.push_back(message("05-04-26", time, "Alice", "Bob", "Hours"));
    }
  }
  spec.conferences.push_back(main_board);
  return spec;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests need it";
    // A server of the test's own, its socket inside the sandbox.
    socket_ = sandbox_.root() + "/tmux.socket";
    sandbox_.make_packet(hours_packet(), "MYBBS.QWK");
  }

  void TearDown() override {
    if (socket_.empty()) return;
    tmux({"kill-session", "-t", kSession});
    tmux({"kill-server"});
  }

  // Runs tmux on this test's own server; returns its output.
  std::string tmux(std::vector<std::string> arguments, int* status = nullptr) {
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
    std::string output, error;
    int exit_status = -1;
    if (!tools::run_program(arguments, &output, &exit_status, &error)) {
      ADD_FAILURE() << "cannot run tmux: " << error;
    }
    if (status != nullptr) *status = exit_status;
    return output;
  }

  // Starts brental in a 100x50 pane; shell_tail runs after it ends. The
  // shell catches Ctrl-C itself so that it lives on to report the status.
  void start(const std::string& shell_tail) {
    const std::string command = "trap : INT; " + shell_quoted(sandbox_.program_dir() + "/brental") +
                                " MYBBS.QWK; " + shell_tail;
    int status = -1;
    const std::string output = tmux({"new-session", "-d", "-x", "100", "-y", "50", "-s", kSession,
                                     "-c", sandbox_.work_dir(), command},
                                    &status);
    ASSERT_EQ(status, 0) << output;
  }

  void send_keys(const std::string& key) { tmux({"send-keys", "-t", kSession, key}); }

  // The pane and its history, as text or with the colour sequences.
  std::string capture(bool colours = false) {
    std::vector<std::string> arguments = {"capture-pane", "-p", "-S", "-", "-t", kSession};
    if (colours) arguments.insert(arguments.begin() + 1, "-e");
    return tmux(arguments);
  }

  // Waits until the pane's text satisfies ready; false after the limit.
  bool wait_for(const std::function<bool(const std::string&)>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready(capture())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool wait_for_text(const std::string& text, int times = 1) {
    return wait_for([&](const std::string& pane) { return count_of(pane, text) >= times; });
  }

  // After brental: its exit status, the terminal's line mode and echo
  // settings, then a mark that all of it is shown.
  static constexpr const char* kReportTerminal =
      "echo EXIT=$?; printf 'TTY='; stty -a | tr ' ;' '\\n\\n' | "
      "grep -x -e -icanon -e icanon -e -echo -e echo | tr '\\n' ' '; echo; echo DONE; sleep 30";
  static constexpr const char* kMenuLastItem = "\u2502 ESC - quit";
  static constexpr const char* kSession = "brental";

  Sandbox sandbox_;
  std::string socket_;
};

TEST_F(TerminalTest, MenuAndHourGraphInColourThenEscape) {
  start(kReportTerminal);
  ASSERT_TRUE(wait_for_text(kMenuLastItem)) << capture();

  // The menu box in Unicode box characters: keys green, the rest bright white.
  std::vector<Line> lines = parse_capture(capture(true));
  const int top = last_line_starting(lines, "\u250C" + repeated("\u2500", 40) + "\u2510");
  ASSERT_GE(top, 0) << capture();
  ASSERT_LT(top + 12, static_cast<int>(lines.size()));
  EXPECT_EQ(text_of(lines[static_cast<size_t>(top + 12)]),
            "\u2514" + repeated("\u2500", 40) + "\u2518");
  struct Item {
    int line;
    std::string text;
    int key_columns;
  } items[] = {
      {1, "\u2502 1 - Write graph" + std::string(24, ' ') + "\u2502", 1},
      {10, "\u2502 A - Number written on each day*        \u2502", 1},
      {11, "\u2502 ESC - quit                             \u2502", 3},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.text);
    const Line& line = lines[static_cast<size_t>(top + item.line)];
    ASSERT_EQ(text_of(line), item.text);
    for (size_t c = 0; c < line.size(); ++c) {
      const bool key = c >= 2 && c < 2 + static_cast<size_t>(item.key_columns);
      EXPECT_EQ(line[c].foreground, key ? kGreen : kBrightWhite) << "column " << c;
    }
  }
  for (const Cell& cell : lines[static_cast<size_t>(top)]) EXPECT_EQ(cell.foreground, kBrightWhite);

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
  lines = parse_capture(capture(true));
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
    const int index = last_line_starting(lines, hour.label);
    ASSERT_GE(index, 0) << capture();
    const Line& line = lines[static_cast<size_t>(index)];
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
  const int prompt = last_line_starting(lines, "Press any key...");
  ASSERT_GE(prompt, 0);
  EXPECT_EQ(lines[static_cast<size_t>(prompt)][0].foreground, kLightGrey);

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
  lines = parse_capture(capture(true));
  const int exit_line = last_line_starting(lines, "EXIT=");
  ASSERT_GE(exit_line, 0);
  EXPECT_EQ(lines[static_cast<size_t>(exit_line)][0].foreground, kDefaultColour);
  EXPECT_EQ(lines[static_cast<size_t>(exit_line)][0].background, kDefaultColour);
  EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
}

TEST_F(TerminalTest, TopListPromptIsErasedByTheNextEntry) {
  // Twenty senders, sender i with 21 - i messages: the list pages once,
  // before the 17th entry.
  tools::PacketSpec spec;
  tools::ConferenceSpec main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  for (int i = 1; i <= 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Sender %02d", i);
    for (int k = 0; k < 21 - i; ++k) {
      main_board.messages.push_back(message("05-04-26", "10:00", name, "All", "Paging"));
    }
  }
  spec.conferences.push_back(main_board);
  sandbox_.make_packet(spec, "MYBBS.QWK");

  start(kReportTerminal);
  ASSERT_TRUE(wait_for_text(kMenuLastItem)) << capture();
  send_keys("4");
  ASSERT_TRUE(wait_for_text("Press any key to continue...")) << capture();
  std::vector<Line> lines = parse_capture(capture(true));
  const int pause = last_line_starting(lines, "Press any key to continue...");
  ASSERT_GE(pause, 1);
  EXPECT_EQ(lines[static_cast<size_t>(pause)][0].foreground, kLightGrey);
  EXPECT_EQ(text_of(lines[static_cast<size_t>(pause - 1)]).substr(0, 9), "Sender 16");

  send_keys("x");
  ASSERT_TRUE(wait_for_text("[Total: 20 persons]      Press any key...")) << capture();
  lines = parse_capture(capture(true));
  const std::string pane = capture();
  EXPECT_EQ(pane.find("Press any key to continue..."), std::string::npos) << pane;
  const int sixteen = last_line_starting(lines, "Sender 16");
  const int seventeen = last_line_starting(lines, "Sender 17");
  ASSERT_GE(sixteen, 0) << pane;
  EXPECT_EQ(seventeen, sixteen + 1) << pane;  // printed over the prompt, on its line
  EXPECT_EQ(text_of(lines[static_cast<size_t>(seventeen)]),
            "Sender 17                   4   1% : ********");
  EXPECT_EQ(lines[static_cast<size_t>(sixteen)][0].foreground, kGreen);
  EXPECT_EQ(lines[static_cast<size_t>(seventeen)][0].foreground, kLightGreen);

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

}  // namespace
}  // namespace brental::testing
