// Reading a packet end to end: the BBS header block, the walk over the
// conference list, index records and message headers (damaged ones too),
// several packets in one run, and the archiver's argument vector.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/terminal_screen.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

std::string header_separator() {
  std::string line;
  for (int i = 0; i < 78; ++i) line += "\u2500";
  return line;
}

std::vector<tools::MessagePlan> messages(int count, const std::string& date = "12-22-26") {
  std::vector<tools::MessagePlan> list;
  for (int i = 0; i < count; ++i) {
    list.push_back(message(date, "10:15", "Sender " + std::to_string(i % 3), "All", "Topic"));
  }
  return list;
}

tools::ConferencePlan conference(int number, const std::string& name, int message_count,
                                 const std::string& index_name = "") {
  tools::ConferencePlan c;
  c.number = number;
  c.name = name;
  c.messages = messages(message_count);
  c.index_name = index_name;
  return c;
}

std::string progress_line(int number, const std::string& name, const std::string& note = "") {
  return "Processing conference #" + std::to_string(number) + " [" + name + "]...Done   " + note;
}

std::vector<std::string> progress_lines(const std::string& out) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(out)) {
    if (line.rfind("Processing conference #", 0) == 0) found.push_back(line);
  }
  return found;
}

// The lines between the end of the (last) header block and the menu.
std::vector<std::string> lines_after_header(const std::string& out) {
  const std::vector<std::string> lines = lines_of(out);
  std::vector<std::string> after;
  auto it = std::find(lines.rbegin(), lines.rend(), header_separator());
  if (it == lines.rend()) return after;
  for (auto line = it.base(); line != lines.end() && line->rfind("\u250C", 0) != 0; ++line) {
    after.push_back(*line);
  }
  return after;
}

std::string listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  [" + line + "]\n";
  return text;
}

// No header was read at all: no filter is to blame.
constexpr const char* kNothingCounted =
    "Sorry, but the packet held no letters to be counted.\nPress any key...";

// CONTROL.DAT: the ten header lines of the default PacketPlan, then line 11
// and the given lines, each ended by line_end (the last one only when
// final_line_end).
std::string control_text(const std::vector<std::string>& from_line_11,
                         const std::string& line_end = "\r\n", bool final_line_end = true) {
  std::vector<std::string> lines = {
      "Brental Sample BBS", "Budapest, Hungary", "+36-1-555-0199", "Sam Sysop", "0,SAMPLE",
      "12-22-26,16:04:05",  "PAT READER",        "SAMPLE",         "0",         "0"};
  lines.insert(lines.end(), from_line_11.begin(), from_line_11.end());
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || final_line_end) text += line_end;
  }
  return text;
}

// A run that read its packet to the end: exit 0, nothing on standard error,
// exactly these progress lines after the header block, this message total
// (0: nothing counted), and the scratch directory gone.
void expect_walk(const Sandbox& sandbox, const RunResult& run, const std::string& what,
                 const std::vector<std::string>& progress, int total) {
  EXPECT_EQ(run.status, 0) << what << "\n" << run.out << run.err;
  EXPECT_EQ(run.err, "") << what;
  // Only the progress lines follow the header block: no other word.
  EXPECT_EQ(lines_after_header(run.out), progress)
      << what << "\nshown:\n"
      << listed(lines_after_header(run.out)) << "expected:\n"
      << listed(progress);
  if (total > 0) {
    EXPECT_EQ(shown_total(run.out), total) << what << "\n" << run.out;
  } else {
    EXPECT_NE(run.out.find(kNothingCounted), std::string::npos) << what << "\n" << run.out;
  }
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << what;
}

// ---------------------------------------------------------------------------------------------
// The BBS header block.

TEST(PacketHeader, BlockShowsLinesOneToSevenWithTheirLabels) {
  Sandbox sandbox;
  tools::PacketPlan plan;
  plan.bbs_name = "Night Owl BBS";
  plan.city = "Szeged, HU";
  plan.phone = "+36-62-555-0100";
  plan.sysop = "Olga Owl";
  plan.registration = "LINE-FIVE-REGISTRATION";
  plan.date_time = "12-22-26,16:04:05";
  plan.user = "PAT READER";
  plan.menu = "LINE-EIGHT-MENU";
  plan.network = "LINE-NINE-NETWORK";
  plan.message_count_line = "0";  // line 10 (a number nobody may show)
  plan.conferences.push_back(conference(0, "Main Board", 1));
  sandbox.make_packet(plan, "OWL.QWK");
  const RunResult run = sandbox.run({"OWL.QWK", "!owl.log"});
  ASSERT_EQ(run.status, 0) << run.out;

  // An empty line, then the block; the conference list follows it.
  const std::string block = "\n" + header_separator() + "\n" +
                            "BBS name     : Night Owl BBS \n"
                            "City & state : Szeged, HU \n"
                            "Phone number : +36-62-555-0100 \n"
                            "Sysop        : Olga Owl \n"
                            "Time & date  : 12-22-26,16:04:05 \n"
                            "User name    : PAT READER \n" +
                            header_separator() + "\n";
  EXPECT_NE(run.out.find("\n" + block + progress_line(0, "Main Board") + "\n"), std::string::npos)
      << run.out;
  // The log gets the block alone: the progress lines, the menu and the
  // removal of the scratch directory are screen only.
  EXPECT_EQ(sandbox.read_file("OWL.LOG"), block);
  for (const char* passed_over : {"LINE-FIVE", "LINE-EIGHT", "LINE-NINE"}) {
    EXPECT_EQ(run.out.find(passed_over), std::string::npos) << passed_over << "\n" << run.out;
  }
}

TEST(PacketHeader, LinesAreShownAsRead) {
  const std::string name_120(120, 'N');
  std::string name_300;
  for (int i = 0; i < 300; ++i) name_300 += static_cast<char>('a' + i % 26);
  // The block of the default packet with the given name and line 6.
  auto standard = [](const std::string& bbs, const std::string& date_time) {
    return std::vector<std::string>{"BBS name     : " + bbs + " ",
                                    "City & state : Budapest, Hungary ",
                                    "Phone number : +36-1-555-0199 ",
                                    "Sysop        : Sam Sysop ",
                                    "Time & date  : " + date_time + " ",
                                    "User name    : PAT READER ",
                                    header_separator()};
  };
  struct Case {
    const char* what;
    std::optional<std::string> raw_control;  // default: the fields below
    std::string bbs_name, date_time;
    std::vector<std::string> shown;  // lines expected right after the first separator
  } cases[] = {
      // Line 6 is shown whole, however its date and time are separated.
      {"standard date,time", std::nullopt, "BBS", "12-22-26,16:04:05",
       standard("BBS", "12-22-26,16:04:05")},
      {"comma and blanks", std::nullopt, "BBS", "12-22-26,  16:04:05",
       standard("BBS", "12-22-26,  16:04:05")},
      {"blanks only", std::nullopt, "BBS", "12-22-26 16:04:05",
       standard("BBS", "12-22-26 16:04:05")},
      {"leading separators", std::nullopt, "BBS", " ,,12-22-26,,16:04:05",
       standard("BBS", " ,,12-22-26,,16:04:05")},
      {"no separator", std::nullopt, "BBS", "NOSEPARATOR", standard("BBS", "NOSEPARATOR")},
      {"empty line 6", std::nullopt, "BBS", "", standard("BBS", "")},
      // A name beyond 80 characters is shown whole.
      {"long BBS name", std::nullopt, name_120, "12-22-26,16:04:05",
       standard(name_120, "12-22-26,16:04:05")},
      // Blanks inside and at the end of a value stay.
      {"blanks in values", std::nullopt, "  Spaced   BBS  ", "12-22-26,16:04:05",
       standard("  Spaced   BBS  ", "12-22-26,16:04:05")},
      // Values are text, never formats.
      {"per cent signs", std::nullopt, "100% %s %d %n BBS", "12-22-26,16:04:05",
       standard("100% %s %d %n BBS", "12-22-26,16:04:05")},
      // A '~' in a value is markup: a single one switches, a double one shows.
      {"marks in the name", std::nullopt, "One~Two~~Three", "12-22-26,16:04:05",
       standard("OneTwo~Three", "12-22-26,16:04:05")},
      // A line beyond 254 characters keeps its first 254; the rest of that
      // line is dropped, so the lines after it keep their labels.
      {"line of 300 characters", std::nullopt, name_300, "12-22-26,16:04:05",
       standard(name_300.substr(0, 254), "12-22-26,16:04:05")},
      {"line of 300 characters, line feeds only",
       name_300 + "\nCity\nPhone\nSysop\nREG\n" + name_300 + "\nUser\nM\nN\nC\n0\n",
       "",
       "",
       {"BBS name     : " + name_300.substr(0, 254) + " ", "City & state : City ",
        "Phone number : Phone ", "Sysop        : Sysop ",
        "Time & date  : " + name_300.substr(0, 254) + " ", "User name    : User ",
        header_separator()}},
      // Lines ended by a line feed alone read the same.
      {"line feeds only",
       "LF BBS\nCity\nPhone\nSysop\nREG\n01-02-03,04:05\nUser\nM\nN\nC\n0\n",
       "",
       "",
       {"BBS name     : LF BBS ", "City & state : City ", "Phone number : Phone ",
        "Sysop        : Sysop ", "Time & date  : 01-02-03,04:05 ", "User name    : User ",
        header_separator()}},
      // Lines missing at the end count as empty.
      {"three lines only",
       "Short BBS\r\nCity\r\nPhone\r\n",
       "",
       "",
       {"BBS name     : Short BBS ", "City & state : City ", "Phone number : Phone ",
        "Sysop        :  ", "Time & date  :  ", "User name    :  ", header_separator()}},
      {"last line without line end",
       "Short BBS\r\nCity\r\nPhone\r\nSysop",
       "",
       "",
       {"BBS name     : Short BBS ", "City & state : City ", "Phone number : Phone ",
        "Sysop        : Sysop ", "Time & date  :  ", "User name    :  ", header_separator()}},
      {"empty file",
       "",
       "",
       "",
       {"BBS name     :  ", "City & state :  ", "Phone number :  ", "Sysop        :  ",
        "Time & date  :  ", "User name    :  ", header_separator()}},
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    tools::PacketPlan plan;
    plan.bbs_name = c.bbs_name;
    plan.date_time = c.date_time;
    plan.raw_control = c.raw_control;
    plan.conferences.push_back(conference(0, "Main Board", 1));
    sandbox.make_packet(plan, "P.QWK");
    const RunResult run = sandbox.run({"P.QWK"});
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
    const std::vector<std::string> lines = lines_of(run.out);
    const auto first = std::find(lines.begin(), lines.end(), header_separator());
    ASSERT_NE(first, lines.end()) << c.what << "\n" << run.out;
    ASSERT_GE(lines.end() - first, static_cast<long>(c.shown.size()) + 1) << c.what;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_EQ(first[static_cast<long>(i) + 1], c.shown[i]) << c.what << ", shown line " << i + 1;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The conference list.

TEST(ConferenceList, WalkOverTheList) {
  const std::string name_38 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl";  // 38 characters
  const std::string name_37 = name_38.substr(0, 37);
  struct Case {
    const char* what;
    std::string control;
    std::vector<tools::ConferencePlan> indexes;  // the NDX files in the packet
    std::vector<std::string> progress;
    int total;  // 0: nothing counted
  } cases[] = {
      // Line 11 = 1: three calls; the third reads the line after the list,
      // which begins with a digit, so conference 7 is read once more. A
      // fourth call would count the pair after it.
      {"one call more than conferences",
       control_text({"1", "0", "Main Board", "7", "Seven", "7", "Seven again", "0", "Not reached",
                     "GOODBYE"}),
       {conference(0, "", 2), conference(7, "", 3)},
       {progress_line(0, "Main Board"), progress_line(7, "Seven"), progress_line(7, "Seven again")},
       2 + 3 + 3},
      // The digit 0 is conference 0; a blank before it makes no conference,
      // a blank before 7 still gives conference 7.
      {"0, blank 0 and blank 7",
       control_text({"2", " 0", "Blank zero", "0", "Zero", " 7", "Blank seven", "HELLO", "NEWS"}),
       {conference(0, "", 1), conference(7, "", 2)},
       {progress_line(0, "Zero"), progress_line(7, "Blank seven")},
       3},
      // Lines that begin with '0' are conference 0 whatever follows; +0 is
      // none; 007 is conference 7.
      {"forms of zero",
       control_text({"3", "00", "Double zero", "+0", "Plus zero", "007", "Leading zeros",
                     "0 and words", "Zero words", "HELLO", "NEWS"}),
       {conference(0, "", 1), conference(7, "", 2)},
       {progress_line(0, "Double zero"), progress_line(7, "Leading zeros"),
        progress_line(0, "Zero words")},
       1 + 2 + 1},
      // A conference without an index file is skipped without a word.
      {"missing index file",
       control_text({"2", "3", "Three", "4", "Four", "5", "Five", "HELLO", "NEWS", "GOODBYE"}),
       {conference(3, "", 1), conference(5, "", 2)},
       {progress_line(3, "Three"), progress_line(5, "Five")},
       3},
      // Index names: at least three digits. The decoys would be found by
      // other spellings of the numbers.
      {"index file names",
       control_text({"2", "0", "Zero", "12", "Twelve", "1234", "Big", "HELLO"}),
       {conference(0, "", 1), conference(12, "", 2), conference(1234, "", 3),
        conference(99, "", 10, "12.NDX"), conference(98, "", 20, "01234.NDX"),
        conference(97, "", 40, "0.NDX")},
       {progress_line(0, "Zero"), progress_line(12, "Twelve"), progress_line(1234, "Big")},
       1 + 2 + 3},
      // A name beyond 38 characters keeps its first 38; the rest of its line
      // is dropped, and the pairs after it are read in step. The rest here
      // would read as conference 6 if it were taken for the next line.
      {"name of 39 characters",
       control_text({"2", "0", name_38 + "6", "5", "Five", "6", "Six", "HELLO", "NEWS", "GOODBYE"}),
       {conference(0, "", 1), conference(5, "", 2), conference(6, "", 4)},
       {progress_line(0, name_38), progress_line(5, "Five"), progress_line(6, "Six")},
       1 + 2 + 4},
      {"name of 60 characters",
       control_text({"2", "0", name_38 + "6 and more: 60 letters", "5", "Five", "6", "Six", "HELLO",
                     "NEWS", "GOODBYE"}),
       {conference(0, "", 1), conference(5, "", 2), conference(6, "", 4)},
       {progress_line(0, name_38), progress_line(5, "Five"), progress_line(6, "Six")},
       1 + 2 + 4},
      // A name of exactly 38 characters is kept whole, its line end too.
      {"name of 38 characters",
       control_text({"1", "0", name_38, "6", "Six", "HELLO", "NEWS"}),
       {conference(0, "", 1), conference(6, "", 4)},
       {progress_line(0, name_38), progress_line(6, "Six")},
       1 + 4},
      // A number line beyond 254 characters is one line too.
      {"number line of 300 characters",
       control_text({"1", "5" + std::string(299, ' '), "Five", "6", "Six", "HELLO", "NEWS"}),
       {conference(5, "", 2), conference(6, "", 4)},
       {progress_line(5, "Five"), progress_line(6, "Six")},
       2 + 4},
      {"name of 37 characters",
       control_text({"1", "0", name_37, "6", "Six", "HELLO", "NEWS"}),
       {conference(0, "", 1), conference(6, "", 4)},
       {progress_line(0, name_37), progress_line(6, "Six")},
       1 + 4},
      // Line 11 without a number: one entry, two calls.
      {"line 11 holds no number",
       control_text({"none", "0", "Zero", "1", "One", "2", "Two", "HELLO"}),
       {conference(0, "", 1), conference(1, "", 2), conference(2, "", 4)},
       {progress_line(0, "Zero"), progress_line(1, "One")},
       3},
      {"line 11 is empty",
       control_text({"", "0", "Zero", "1", "One", "2", "Two", "HELLO"}),
       {conference(0, "", 1), conference(1, "", 2), conference(2, "", 4)},
       {progress_line(0, "Zero"), progress_line(1, "One")},
       3},
      // Line 11 = 0: one conference, two calls.
      {"line 11 is 0",
       control_text({"0", "3", "Three", "3", "Three again", "HELLO"}),
       {conference(3, "", 2)},
       {progress_line(3, "Three"), progress_line(3, "Three again")},
       4},
      // Line 11 = -1: no entries, one call.
      {"line 11 is -1",
       control_text({"-1", "3", "Three", "3", "Three again", "HELLO"}),
       {conference(3, "", 2)},
       {progress_line(3, "Three")},
       2},
      // Numbers keep their low 16 bits: 65537 is 1, 65548 is 12, 65536 is a
      // 0 that does not begin with '0'.
      {"16-bit numbers",
       control_text({"65537", "65548", "Twelve", "0", "Zero", "65536", "Wrapped zero", "HELLO"}),
       {conference(0, "", 1), conference(12, "", 2)},
       {progress_line(12, "Twelve"), progress_line(0, "Zero")},
       3},
      {"negative conference number",
       control_text({"0", "-5", "Minus five", "HELLO"}),
       {conference(5, "", 2, "-05.NDX")},
       {progress_line(-5, "Minus five")},
       2},
      // Numbers may have white space before them.
      {"white space before numbers",
       control_text({" \t1", "\t7", "Tab seven", "HELLO"}),
       {conference(7, "", 2)},
       {progress_line(7, "Tab seven")},
       2},
      // A name is text, never a format.
      {"per cent signs in a name",
       control_text({"0", "7", "50% off %s %d %n", "HELLO"}),
       {conference(7, "", 2)},
       {progress_line(7, "50% off %s %d %n")},
       2},
      // The file ends after a number line: the conference has an empty name.
      // The marks around the name then make one visible '~', and the counter
      // column, counted with four marks, lies on the last full stop.
      {"no name line at the end",
       control_text({"0", "5"}, "\r\n", false),
       {conference(5, "", 2)},
       {"Processing conference #5 [~]..Done   "},
       2},
      // A '~' in a name is markup too: one mark more leaves a gap before the
      // counter.
      {"name with a mark",
       control_text({"0", "5", "A~B", "HELLO"}),
       {conference(5, "", 2)},
       {"Processing conference #5 [AB]... Done   "},
       2},
      {"no line end after the last name",
       control_text({"0", "5", "Five"}, "\r\n", false),
       {conference(5, "", 2)},
       {progress_line(5, "Five")},
       2},
      {"line feeds only",
       control_text({"1", "0", "Main Board", "7", "Seven", "HELLO"}, "\n"),
       {conference(0, "", 2), conference(7, "", 3)},
       {progress_line(0, "Main Board"), progress_line(7, "Seven")},
       5},
      // The control file ends after line 11: no conferences at all.
      {"nothing after line 11",
       control_text({"3"}),
       {conference(0, "", 1), conference(1, "", 1)},
       {},
       0},
      {"nothing after line 10", control_text({}), {conference(0, "", 1)}, {}, 0},
      // Names keep their blanks; the name of the extra call is not shown.
      {"names as written",
       control_text({"0", "4", "  Spaced  name  ", "HELLO"}),
       {conference(4, "", 1)},
       {progress_line(4, "  Spaced  name  ")},
       1},
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    tools::PacketPlan plan;
    plan.raw_control = c.control;
    plan.conferences = c.indexes;
    sandbox.make_packet(plan, "LIST.QWK");
    const RunResult run = sandbox.run({"LIST.QWK"}, "3");
    expect_walk(sandbox, run, c.what, c.progress, c.total);
  }
}

// A control file that lists the names alone, as some packet writers do:
// after line 11 "Main Board" stands where conference 0's number belongs.
// One warning, and the names go to conferences 0, 1, ... in order, read
// through the index files or by the walk of MESSAGES.DAT, on both paths.
TEST(ConferenceList, NamesWithoutNumbers) {
  const std::string warning =
      "Warning: CONTROL.DAT line 12, \"Main Board\", holds no conference number: its list is "
      "read as the names of conferences 0, 1, 2, ...";
  const std::string walk_note =
      "This packet has no index files: its messages were found by reading MESSAGES.DAT.";
  struct Case {
    const char* what;
    const char* reader;  // the configuration's first line
    bool index_files;
  } cases[] = {
      {"external archiver, index files", "unzip -o -qq [ARCHNAME] -d [TOPATH]", true},
      {"external archiver, walk", "unzip -o -qq [ARCHNAME] -d [TOPATH]", false},
      {"built-in reader, index files", "built-in", true},
      {"built-in reader, walk", "built-in", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sandbox;
    sandbox.write_config(std::string(c.reader) + "\n");
    tools::PacketPlan plan;
    plan.raw_control = control_text({"1", "Main Board", "Second Board", "HELLO", "NEWS"});
    plan.conferences = {conference(0, "", 3), conference(1, "", 2)};
    for (tools::ConferencePlan& conference : plan.conferences) {
      conference.write_index = c.index_files;
    }
    sandbox.make_packet(plan, "NAMES.QWK");
    const RunResult run = sandbox.run({"NAMES.QWK", "!LOG"}, "4x3");
    std::vector<std::string> shown = {warning, progress_line(0, "Main Board"),
                                      progress_line(1, "Second Board"), "", "Logging is on."};
    if (!c.index_files) shown.insert(shown.begin(), walk_note);
    expect_walk(sandbox, run, c.what, shown, 5);
    // Senders 0, 1 and 2 wrote 3, 1 and 1 of the first conference's three
    // and the second's two.
    const std::string log = sandbox.read_file("LOG");
    EXPECT_NE(log.find("Sender 0                    2  40% : " + std::string(40, '*')),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Warning"), std::string::npos) << "the screen's alone";
  }
}

// ---------------------------------------------------------------------------------------------
// Several packets in one run.

TEST(SeveralPackets, OneWildcardAddsThemUp) {
  Sandbox sandbox;
  struct Packet {
    std::string file, bbs, city, user;
    int old_messages, new_messages;  // before and after the cut-off
  } packets[] = {
      {"A.QWK", "Alpha BBS", "Aberdeen", "ANN ALPHA", 0, 2},
      {"B.QWK", "Beta BBS", "Bergen", "BOB BETA", 3, 1},
      {"C.QWK", "Gamma BBS", "Cork", "CAT GAMMA", 1, 4},
  };
  for (const Packet& p : packets) {
    tools::PacketPlan plan;
    plan.bbs_name = p.bbs;
    plan.city = p.city;
    plan.user = p.user;
    tools::ConferencePlan board = conference(0, "Main Board", 0);
    board.messages = messages(p.old_messages, "12-31-25");
    for (const tools::MessagePlan& m : messages(p.new_messages)) board.messages.push_back(m);
    plan.conferences.push_back(board);
    plan.conferences.push_back(conference(3, "Local", 1));
    sandbox.make_packet(plan, p.file);
  }
  const RunResult run = sandbox.run({"*.QWK", "/S26-01-01"}, "3");
  ASSERT_EQ(run.status, 0) << run.out;
  size_t from = 0;
  for (const Packet& p : packets) {
    const std::string block =
        header_separator() + "\nBBS name     : " + p.bbs + " \nCity & state : " + p.city + " \n";
    const size_t at = run.out.find(block, from);
    ASSERT_NE(at, std::string::npos) << p.file << "\n" << run.out;
    EXPECT_NE(run.out.find("User name    : " + p.user + " \n", at), std::string::npos) << p.file;
    from = at + block.size();
  }
  const std::vector<std::string> expected_progress = {
      progress_line(0, "Main Board"), progress_line(3, "Local"),
      progress_line(0, "Main Board"), progress_line(3, "Local"),
      progress_line(0, "Main Board"), progress_line(3, "Local")};
  EXPECT_EQ(progress_lines(run.out), expected_progress) << listed(progress_lines(run.out));
  // Messages before the cut-off are in the total too.
  EXPECT_EQ(shown_total(run.out), (0 + 2 + 1) + (3 + 1 + 1) + (1 + 4 + 1)) << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

// ---------------------------------------------------------------------------------------------
// Index records and message headers, damaged ones included.

std::string records(const std::vector<float>& blocks, uint8_t conference_byte = 1) {
  std::string bytes;
  for (float block : blocks) bytes += tools::index_record(block, conference_byte);
  return bytes;
}

std::string raw_record(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return std::string{static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2),
                     static_cast<char>(b3), '\x01'};
}

void truncate_messages(const std::string& dir, uintmax_t size) {
  fs::resize_file(dir + "/MESSAGES.DAT", size);
}

TEST(IndexRecords, DamagedRecordsAreSkippedAndCounted) {
  // MESSAGES.DAT: block 1 the packet's own, block 2 the one message of
  // conference 0, blocks 3 to 5 the three of conference 1 (no text blocks),
  // 640 bytes in all.
  const std::string good = progress_line(0, "Good");
  auto damaged = [](int skipped) {
    if (skipped == 0) return progress_line(1, "Damaged");
    return progress_line(1, "Damaged",
                         "(" + std::to_string(skipped) + " damaged index record" +
                             (skipped == 1 ? "" : "s") + " skipped)");
  };
  struct Case {
    const char* what;
    std::optional<std::string> index;  // conference 1's NDX; default: blocks 3, 4, 5
    std::function<void(const std::string&)> edit;
    std::vector<std::string> progress;
    int total;  // 0: nothing counted
  } cases[] = {
      {"three good records", std::nullopt, nullptr, {good, damaged(0)}, 1 + 3},
      {"empty index", "", nullptr, {good, damaged(0)}, 1},
      {"the same block twice", records({3, 3}), nullptr, {good, damaged(0)}, 1 + 2},
      {"block 1, the packet's own block", records({1}), nullptr, {good, damaged(0)}, 1 + 1},
      {"the conference byte has no effect",
       records({3, 4}, 200),
       nullptr,
       {good, damaged(0)},
       1 + 2},
      {"block 0", records({0}), nullptr, {good, damaged(1)}, 1},
      {"negative block", records({-3}), nullptr, {good, damaged(1)}, 1},
      {"block -1", records({-1}), nullptr, {good, damaged(1)}, 1},
      {"fraction", records({3.5f}), nullptr, {good, damaged(1)}, 1},
      {"below 1", records({0.5f}), nullptr, {good, damaged(1)}, 1},
      {"one past the last block", records({6}), nullptr, {good, damaged(1)}, 1},
      {"huge block", records({1e30f}), nullptr, {good, damaged(1)}, 1},
      {"block 2^31", records({2147483648.0f}), nullptr, {good, damaged(1)}, 1},
      {"block 2^25", records({33554432.0f}), nullptr, {good, damaged(1)}, 1},
      {"exponent byte 1", raw_record(0, 0, 0, 1), nullptr, {good, damaged(1)}, 1},
      {"exponent byte 1 with a mantissa",
       raw_record(0, 0, 0x40, 1),
       nullptr,
       {good, damaged(1)},
       1},
      {"exponent byte 2", raw_record(0xFF, 0xFF, 0x7F, 2), nullptr, {good, damaged(1)}, 1},
      {"largest value", raw_record(0xFF, 0xFF, 0x7F, 0xFF), nullptr, {good, damaged(1)}, 1},
      {"good and bad mixed", records({3, 0, 4, -4, 1e9f, 5}), nullptr, {good, damaged(3)}, 1 + 3},
      {"all bad", records({0, 0.25f, 7, 100, -5}), nullptr, {good, damaged(5)}, 1},
      // Bytes that make no whole record are ignored.
      {"three trailing bytes",
       records({3, 4}) + "\x00\x00\x81",
       nullptr,
       {good, damaged(0)},
       1 + 2},
      {"four trailing bytes of a good record",
       records({3}) + records({4}).substr(0, 4),
       nullptr,
       {good, damaged(0)},
       1 + 1},
      {"one partial record only", std::string("\x00\x00", 2), nullptr, {good, damaged(0)}, 1},
      // A long index, read in more than one piece, with one bad record in it.
      {"long index",
       [] {
         std::string bytes;
         for (int i = 0; i < 4500; ++i) bytes += records({3});
         bytes += records({0});
         for (int i = 0; i < 499; ++i) bytes += records({4});
         return bytes + "\x01\x02";
       }(),
       nullptr,
       {good, damaged(1)},
       1 + 4999},
      // Headers beyond the end of MESSAGES.DAT.
      {"MESSAGES.DAT cut inside the last header",
       std::nullopt,
       [](const std::string& dir) { truncate_messages(dir, 4 * 128 + 100); },
       {good, damaged(1)},
       1 + 2},
      {"MESSAGES.DAT cut before the last header",
       std::nullopt,
       [](const std::string& dir) { truncate_messages(dir, 4 * 128); },
       {good, damaged(1)},
       1 + 2},
      {"MESSAGES.DAT one byte short",
       std::nullopt,
       [](const std::string& dir) { truncate_messages(dir, 5 * 128 - 1); },
       {good, damaged(1)},
       1 + 2},
      {"MESSAGES.DAT with a partial block after the last header",
       std::nullopt,
       [](const std::string& dir) { truncate_messages(dir, 5 * 128 + 60); },
       {good, damaged(0)},
       1 + 3},
      {"record naming the partial block at the end",
       records({3, 4, 5, 6}),
       [](const std::string& dir) { truncate_messages(dir, 5 * 128 + 60); },
       {good, damaged(1)},
       1 + 3},
      {"MESSAGES.DAT holds the packet block only",
       std::nullopt,
       [](const std::string& dir) { truncate_messages(dir, 128); },
       {progress_line(0, "Good", "(1 damaged index record skipped)"), damaged(3)},
       0},
      {"empty MESSAGES.DAT",
       std::nullopt,
       [](const std::string& dir) { truncate_messages(dir, 0); },
       {progress_line(0, "Good", "(1 damaged index record skipped)"), damaged(3)},
       0},
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    tools::PacketPlan plan;
    tools::ConferencePlan first = conference(0, "Good", 1);
    first.messages[0].text_blocks = 0;
    tools::ConferencePlan second = conference(1, "Damaged", 3);
    for (tools::MessagePlan& m : second.messages) m.text_blocks = 0;
    second.raw_index = c.index;
    plan.conferences = {first, second};
    sandbox.make_packet(plan, "BAD.QWK", [&](const std::string& dir) {
      if (c.edit) c.edit(dir);
    });
    const RunResult run = sandbox.run({"BAD.QWK"}, "3");
    expect_walk(sandbox, run, c.what, c.progress, c.total);
  }
}

TEST(IndexRecords, HeaderIsReadFromItsBlock) {
  // Each record names its header by block number: a message's text blocks
  // are never taken for headers, and the hour of each header counts.
  Sandbox sandbox;
  tools::PacketPlan plan;
  tools::ConferencePlan board = conference(0, "Main Board", 0);
  board.messages = {message("12-22-26", "01:00", "Night Owl", "All", "Late"),
                    message("12-22-26", "07:00", "Early Bird", "All", "Early"),
                    message("12-22-26", "13:00", "Lunch Guest", "All", "Noon"),
                    message("12-22-26", "19:00", "Evening Reader", "All", "Dusk")};
  for (size_t i = 0; i < board.messages.size(); ++i) {
    board.messages[i].text_blocks = static_cast<int>(i) * 2;  // 0, 2, 4, 6 text blocks
  }
  plan.conferences.push_back(board);
  sandbox.make_packet(plan, "HOURS.QWK");
  const RunResult run = sandbox.run({"HOURS.QWK"}, "3");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* line :
       {"00-06h    1, 25% :", "06-12h    1, 25% :", "12-18h    1, 25% :", "18-24h    1, 25% :"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  EXPECT_EQ(shown_total(run.out), 4);
}

// ---------------------------------------------------------------------------------------------
// The archiver's arguments.

class ArchiverArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = sandbox_.root() + "/argv.log";
    wrapper_ = sandbox_.root() + "/logging-unzip";
    // Logs its arguments one per line, then unpacks with the real unzip.
    sandbox_.write_file(wrapper_, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " +
                                      log_ + "; done\nexec /usr/bin/unzip \"$@\"\n");
    make_executable(wrapper_);
  }

  std::vector<std::string> logged() const { return lines_of(sandbox_.read_file(log_)); }

  static tools::PacketPlan packet() {
    tools::PacketPlan plan;
    plan.bbs_name = "Argument BBS";
    plan.conferences.push_back(conference(0, "Main Board", 2));
    return plan;
  }

  Sandbox sandbox_;
  std::string log_;
  std::string wrapper_;
};

TEST_F(ArchiverArguments, PacketPathIsOneArgument) {
  fs::create_directory(sandbox_.path("my packets"));
  const std::string absolute = sandbox_.path("my packets/MY BBS.QWK");
  struct Case {
    std::string file;      // the packet, relative to the work directory
    std::string argument;  // the packet argument
    std::string template_rest;
    std::vector<std::string> expected;
  } cases[] = {
      {"my packets/MY BBS.QWK",
       "my packets/MY BBS.QWK",
       " -o -qq [ARCHNAME] -d [TOPATH]",
       {"-o", "-qq", "my packets/MY BBS.QWK", "-d", "TEMPDIR.QWK/"}},
      // Through a wildcard: the directory as typed and the name found.
      {"my packets/MY BBS.QWK",
       "my packets/*.qwk",
       " -o -qq [ARCHNAME] -d [TOPATH]",
       {"-o", "-qq", "my packets/MY BBS.QWK", "-d", "TEMPDIR.QWK/"}},
      {"my packets/MY BBS.QWK",
       absolute,
       " -o -qq [ARCHNAME] -d [TOPATH]",
       {"-o", "-qq", absolute, "-d", "TEMPDIR.QWK/"}},
      // A name that starts with '-' is not taken for an option.
      {"-x.qwk",
       "-x.qwk",
       " -o -qq [ARCHNAME] -d [TOPATH]",
       {"-o", "-qq", "./-x.qwk", "-d", "TEMPDIR.QWK/"}},
      {"-x.qwk",
       "-X*.QWK",
       " -o -qq [ARCHNAME] -d [TOPATH]",
       {"-o", "-qq", "./-x.qwk", "-d", "TEMPDIR.QWK/"}},
      // A name that holds a placeholder is passed as it is.
      {"[TOPATH].QWK",
       "[TOPATH].QWK",
       " -o -qq [ARCHNAME] -d [TOPATH]",
       {"-o", "-qq", "[TOPATH].QWK", "-d", "TEMPDIR.QWK/"}},
      // Runs of blanks in the template make no empty arguments.
      {"PLAIN.QWK",
       "PLAIN.QWK",
       "    -o   -qq     [ARCHNAME]   -d  [TOPATH]",
       {"-o", "-qq", "PLAIN.QWK", "-d", "TEMPDIR.QWK/"}},
      // The target directory inside a word.
      {"PLAIN.QWK",
       "PLAIN.QWK",
       " -o -qq [ARCHNAME] -d[TOPATH]",
       {"-o", "-qq", "PLAIN.QWK", "-dTEMPDIR.QWK/"}},
  };
  for (const Case& c : cases) {
    sandbox_.make_packet(packet(), c.file);
    fs::remove(log_);
    sandbox_.write_config(wrapper_ + c.template_rest + "\n");
    const RunResult run = sandbox_.run({c.argument}, "3");
    EXPECT_EQ(run.status, 0) << c.argument << "\n" << run.out;
    EXPECT_EQ(logged(), c.expected) << c.argument << "\nlogged:\n" << listed(logged());
    EXPECT_NE(run.out.find("BBS name     : Argument BBS \n"), std::string::npos)
        << c.argument << "\n"
        << run.out;
    EXPECT_EQ(shown_total(run.out), 2) << c.argument;
    EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK")) << c.argument;
    fs::remove(sandbox_.path(c.file));
  }
}

TEST_F(ArchiverArguments, AtMostFortyWords) {
  // Unpacks with the first five arguments only; logs them all.
  sandbox_.write_file(wrapper_,
                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " + log_ +
                          "; done\nexec /usr/bin/unzip \"$1\" \"$2\" \"$3\" \"$4\" \"$5\"\n");
  make_executable(wrapper_);
  sandbox_.make_packet(packet(), "WORDS.QWK");
  std::string line = wrapper_ + " -qq -o [ARCHNAME] -d [TOPATH]";
  for (int i = 1; i <= 40; ++i) line += " x" + std::to_string(i);
  sandbox_.write_config(line + "\n");
  const RunResult run = sandbox_.run({"WORDS.QWK"}, "3");
  EXPECT_EQ(run.status, 0) << run.out;
  std::vector<std::string> expected = {"-qq", "-o", "WORDS.QWK", "-d", "TEMPDIR.QWK/"};
  for (int i = 1; i <= 34; ++i) expected.push_back("x" + std::to_string(i));
  EXPECT_EQ(logged(), expected) << listed(logged());
  EXPECT_EQ(shown_total(run.out), 2) << run.out;
}

TEST_F(ArchiverArguments, ArchiverReadsNoKeys) {
  // An archiver that reads its standard input must find it empty, and the
  // keys typed for the menu must still reach the menu.
  const std::string copy = sandbox_.root() + "/stdin.copy";
  sandbox_.write_file(wrapper_, "#!/bin/sh\ncat > " + copy + "\nexec /usr/bin/unzip \"$@\"\n");
  make_executable(wrapper_);
  sandbox_.make_packet(packet(), "KEYS.QWK");
  sandbox_.write_config(wrapper_ + " -o -qq [ARCHNAME] -d [TOPATH]\n");
  const RunResult run = sandbox_.run({"KEYS.QWK"}, "3");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_EQ(sandbox_.read_file(copy), "");
  EXPECT_EQ(shown_total(run.out), 2) << run.out;
}

// ---------------------------------------------------------------------------------------------
// On a terminal: the colours of the header block, and the order of what the
// program and the archiver write.

TEST(OnATerminal, HeaderBlockColours) {
  Sandbox sandbox;
  tools::PacketPlan plan;
  plan.bbs_name = "Colour BBS";
  plan.conferences.push_back(conference(0, "Main Board", 1));
  sandbox.make_packet(plan, "COLOUR.QWK");
  const TerminalRun run = run_in_terminal(sandbox, {"COLOUR.QWK", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  const TerminalScreen screen(run.out);
  struct Line {
    std::string label, value;
    int highlight;
  } lines[] = {
      {"BBS name     : ", "Colour BBS ", 12},         // light red
      {"City & state : ", "Budapest, Hungary ", 10},  // light green
      {"Phone number : ", "+36-1-555-0199 ", 10},     // light green
      {"Sysop        : ", "Sam Sysop ", 10},          // light green
      {"Time & date  : ", "12-22-26,16:04:05 ", 10},  // light green
      {"User name    : ", "PAT READER ", 11},         // light cyan
  };
  const size_t first = screen.find_row(lines[0].label);
  ASSERT_LT(first, screen.rows()) << run.out;
  ASSERT_GE(first, 1u);
  EXPECT_EQ(screen.text(first - 1), header_separator());
  for (const TerminalCell& cell : screen.row(first - 1)) EXPECT_EQ(pc_colour(cell.foreground), 15);
  for (size_t i = 0; i < std::size(lines); ++i) {
    const Line& line = lines[i];
    const size_t r = first + i;
    ASSERT_LT(r, screen.rows());
    ASSERT_EQ(screen.text(r), line.label + line.value) << "row " << r;
    const TerminalLine& cells = screen.row(r);
    for (size_t col = 0; col < cells.size(); ++col) {
      const int expected = col < line.label.size() ? 15 : line.highlight;
      EXPECT_EQ(pc_colour(cells[col].foreground), expected) << line.label << " column " << col + 1;
    }
  }
  ASSERT_LT(first + std::size(lines), screen.rows());
  EXPECT_EQ(screen.text(first + std::size(lines)), header_separator());
  for (const TerminalCell& cell : screen.row(first + std::size(lines))) {
    EXPECT_EQ(pc_colour(cell.foreground), 15);
  }
}

TEST(OnATerminal, LeftOverRemovalShownBeforeTheArchiver) {
  Sandbox sandbox;
  const std::string archiver = sandbox.root() + "/noisy-unzip";
  sandbox.write_file(archiver, "#!/bin/sh\necho 'ARCHIVER STARTED'\nexec /usr/bin/unzip \"$@\"\n");
  make_executable(archiver);
  sandbox.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
  tools::PacketPlan plan;
  plan.conferences.push_back(conference(0, "Main Board", 1));
  sandbox.make_packet(plan, "LEFT.QWK");
  fs::create_directory(sandbox.path("TEMPDIR.QWK"));
  sandbox.write_file("TEMPDIR.QWK/OLD.DAT", "old");
  const TerminalRun run = run_in_terminal(sandbox, {"LEFT.QWK", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  const TerminalScreen screen(run.out);
  EXPECT_LT(screen.find_row("Removing temporary directory...ARCHIVER STARTED"), screen.rows())
      << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

}  // namespace
}  // namespace brental::testing
