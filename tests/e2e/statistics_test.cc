// The statistics as the reports show them: the hour of a message's time
// field, the date filter of /S, the progress line of each conference, runs
// in which nothing is counted, the name tables' limits and packets with more
// messages than a 16-bit counter holds.
//
// The reports are read from the log file, which holds their text without
// the prompts; the numbers they show are compared with those worked out
// here from the packet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

constexpr const char* kPacket = "TEST.QWK";
const std::string kDashes(75, '-');

tools::PacketPlan packet_of(std::vector<tools::ConferencePlan> conferences) {
  tools::PacketPlan plan;
  plan.conferences = std::move(conferences);
  return plan;
}

// A message that only its date, time and sender tell apart.
tools::MessagePlan dated(const std::string& date, const std::string& time,
                         const std::string& from) {
  return message(date, time, from, "All", "Subject");
}

// The numbers the reports in a log show, read back from their lines (the
// reports' texts themselves are checked literally elsewhere).
struct Entry {
  std::string name;
  long long count;
  friend bool operator==(const Entry&, const Entry&) = default;
};
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << "{" << entry.name << ", " << entry.count << "}";
}

struct ShownCounts {
  std::array<long long, 24> hours{};
  std::array<long long, 4> blocks{};
  long long total = -1;
  std::vector<Entry> senders, subjects, receivers;
};

ShownCounts counts_in(const std::string& log) {
  ShownCounts shown;
  std::vector<Entry>* list = nullptr;
  enum { none, hours, blocks } graph = none;
  for (const std::string& line : lines_of(log)) {
    if (line == "Write Graph :") graph = hours;
    if (line == "6-hour Write Graph :") graph = blocks;
    if (line.rfind("Top mail senders", 0) == 0) list = &shown.senders;
    if (line.rfind("Top subjects", 0) == 0) list = &shown.subjects;
    if (line.rfind("Top receivers", 0) == 0) list = &shown.receivers;
    if (line.rfind("Total: ", 0) == 0) shown.total = std::atoll(line.c_str() + 7);
    if (line.rfind("[Total:", 0) == 0) list = nullptr;
    if (line.empty()) graph = none;
    // "HH-HHh N," in both graphs: the first hour names the hour or block.
    if (graph != none && line.size() > 8 && line[2] == '-' && line[5] == 'h') {
      const int first = std::atoi(line.c_str());
      const long long count = std::atoll(line.c_str() + 7);
      if (graph == hours) shown.hours[static_cast<size_t>(first)] = count;
      if (graph == blocks) shown.blocks[static_cast<size_t>(first / 6)] = count;
    }
    // A name in 25 columns, then its count.
    if (list != nullptr && line.size() > 26 && line.rfind("Top ", 0) != 0) {
      std::string name = line.substr(0, 25);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      list->push_back({name, std::atoll(line.c_str() + 25)});
    }
  }
  return shown;
}

std::array<long long, 4> block_sums(const std::array<long long, 24>& hours) {
  std::array<long long, 4> sums{};
  for (size_t hour = 0; hour < 24; ++hour) sums[hour / 6] += hours[hour];
  return sums;
}

// Keys that show a report and answer its closing prompt, for every report
// named in reports, then Escape.
std::string keys_for(const std::string& reports) {
  std::string keys;
  for (char report : reports) {
    keys += report;
    keys += ' ';
  }
  return keys + "\x1b";
}

TEST(Accounting, HourIsTheFirstTwoCharactersOfTheTime) {
  struct Case {
    const char* time;
    int hour;  // -1: no hour is counted
  } cases[] = {
      {"10:15", 10}, {"24:00", -1},                          // not an hour of the day
      {"99:99", -1}, {"7:30", 7},                            // "7:" reads as 7
      {" 9:05", 9},                                          // a leading blank is skipped
      {"+5:00", 5},                                          // a sign is read
      {"-1:00", -1},                                         // a negative hour is no hour
      {"     ", 0},                                          // blanks read as 0
      {"xx:yy", 0},                                          // so do other characters
      {"0x:00", 0},  {"23:59", 23}, {"00:00", 0}, {"1", 1},  // "1" and a blank
      {"12345", 12},                                         // only two characters are read
      {"10:00", 10},
  };
  std::vector<tools::MessagePlan> messages;
  std::array<long long, 24> counts{};
  std::string listing;
  for (const Case& c : cases) {
    messages.push_back(dated("12-22-26", c.time, "Someone"));
    if (c.hour >= 0) ++counts[static_cast<size_t>(c.hour)];
    listing += std::string("[") + c.time + "] ";
  }
  Sandbox sandbox;
  sandbox.make_packet(packet_of({conference_of(0, "Main Board", messages)}), kPacket);
  const RunResult run = sandbox.run({kPacket, "!LOG"}, keys_for("13"));
  ASSERT_EQ(run.status, 0) << run.out;
  const ShownCounts shown = counts_in(sandbox.read_file("LOG"));
  EXPECT_EQ(shown.hours, counts) << "times: " << listing;
  EXPECT_EQ(shown.blocks, block_sums(counts)) << "times: " << listing;
  EXPECT_EQ(shown.total, static_cast<long long>(std::size(cases)));
}

TEST(Accounting, DateFieldsAgainstTheCutOff) {
  struct Case {
    const char* date;  // the header's 8 characters (longer input is cut)
    bool counted;      // on or after 3 May 1994
  } cases[] = {
      {"05-03-94", true},  // the cut-off day itself
      {"05-02-94", false},  {"5-3-94", true},
      {"12-31-99", true},   {"01-15-05", true},  // 2005: years up to 80 are this century
      {"12-31-80", true},                        // 2080
      {"12-31-81", false},                       // 1981
      {"1-1-1995", true},                        // a year of four digits is taken as it stands
      {"1-1-1993", false},                       //
      {"01-01-1993", true},                      // cut to "01-01-19": 2019
      {"12-31", true},                           // no year: 2000
      {"12/31/99", true},                        // one field: month 12, day and year 0: 2000
      {"xx-yy-zz", true},                        // no digits: zeros, 30 November 1999
      {"        ", true},   {"--6-1-94", true},  // leading separators are skipped
      {"6--1--94", true},                        // a run of separators counts as one
      {"-5-3-94", true},                         // a leading '-' separates, it is no sign
      {" 5- 3-94", true},                        // blanks before a number are skipped
      {"5-3-94xx", true},                        // digits up to the first other character
      {"02-30-94", false},                       // 2 March 1994
      {"05-00-94", false},                       // day 0: 30 April
      {"06-00-94", true},                        // 31 May
      {"04-33-94", true},                        // 3 May
      {"13-01-93", false},                       // month 13: January 1994
  };
  std::vector<tools::MessagePlan> messages;
  std::vector<Entry> passed;
  std::string listing;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string sender = printf_string("Date %02d", static_cast<int>(i));
    messages.push_back(dated(cases[i].date, "10:00", sender));
    if (cases[i].counted) passed.push_back({sender, 1});
    listing += printf_string("%s [%s] %s\n", sender.c_str(), cases[i].date,
                             cases[i].counted ? "counted" : "not counted");
  }
  Sandbox sandbox;
  sandbox.make_packet(packet_of({conference_of(0, "Main Board", messages)}), kPacket);
  const RunResult run = sandbox.run({kPacket, "/S94-05-03", "!LOG"}, keys_for("34"));
  ASSERT_EQ(run.status, 0) << run.out;
  // Every message read counts in the total, passed or not.
  const ShownCounts shown = counts_in(sandbox.read_file("LOG"));
  EXPECT_EQ(shown.senders, passed) << listing;
  EXPECT_EQ(shown.total, static_cast<long long>(std::size(cases)));
}

TEST(Accounting, YearsAroundTheCenturyAgainstTheCutOff) {
  // One message on each side of 2000, and one of this century's twenties.
  const std::vector<tools::MessagePlan> messages = {
      dated("12-31-99", "10:00", "A Nineteen"),
      dated("01-01-00", "11:00", "B Two Thousand"),
      dated("12-21-26", "12:00", "C Twenty-Six"),
  };
  Sandbox sandbox;
  sandbox.make_packet(packet_of({conference_of(0, "Main Board", messages)}), kPacket);
  struct Case {
    const char* option;
    const char* confirmed;             // the date of the confirmation line
    std::vector<std::string> counted;  // senders that pass, in list order
  } cases[] = {
      {"/S1999-12-31", "1999.12.31", {"A Nineteen", "B Two Thousand", "C Twenty-Six"}},
      {"/S99-12-31", "1999.12.31", {"A Nineteen", "B Two Thousand", "C Twenty-Six"}},
      {"/S2000-01-01", "2000.01.01", {"B Two Thousand", "C Twenty-Six"}},
      {"/S00-01-01", "2000.01.01", {"B Two Thousand", "C Twenty-Six"}},
      {"/S00-01-02", "2000.01.02", {"C Twenty-Six"}},
      {"/S2025-01-01", "2025.01.01", {"C Twenty-Six"}},  // 26 in a header is 2026
      {"/S26-12-21", "2026.12.21", {"C Twenty-Six"}},    // the message's own day
      {"/S2026-12-21", "2026.12.21", {"C Twenty-Six"}},
      {"/S1926-12-21", "1926.12.21", {"A Nineteen", "B Two Thousand", "C Twenty-Six"}},
      {"/S2026-12-22", "2026.12.22", {}},  // every message before the cut-off
      {"/S27-01-01", "2027.01.01", {}},
  };
  for (const Case& c : cases) {
    const RunResult run = sandbox.run({kPacket, c.option, "!LOG"}, keys_for("4"));
    ASSERT_EQ(run.status, 0) << c.option << "\n" << run.out;
    EXPECT_NE(
        run.out.find(std::string("\nWill count only letters written after ") + c.confirmed + "\n"),
        std::string::npos)
        << c.option << "\n"
        << run.out;
    const std::string log = sandbox.read_file("LOG");
    if (c.counted.empty()) {
      EXPECT_NE(run.out.find("Sorry, but due to date/area filters"), std::string::npos)
          << c.option << "\n"
          << run.out;
      continue;
    }
    std::vector<Entry> passed;
    for (const std::string& sender : c.counted) passed.push_back({sender, 1});
    const ShownCounts shown = counts_in(log);
    EXPECT_EQ(shown.senders, passed) << c.option;
    // Every message read counts in the total, filtered or not.
    EXPECT_EQ(shown.total, -1) << c.option;  // no six-hour graph was shown
    EXPECT_NE(log.find(" 1  33% : "), std::string::npos) << c.option << "\n" << log;
  }
}

TEST(Accounting, FilteredMessagesCountInTheTotalOnly) {
  // Conference 1 lies wholly before the cut-off.
  std::vector<tools::MessagePlan> old_messages = {
      message("01-10-95", "01:00", "Old One", "Old Friend", "Old Times"),
      message("12-31-95", "02:00", "Old Two", "Old Friend", "Old Times"),
      message("06-15-96", "03:00", "Old One", "Old Friend", "Old News"),
  };
  std::vector<tools::MessagePlan> new_messages = {
      message("01-01-97", "13:00", "Alice", "Bob", "Lunch"),
      message("06-15-97", "13:30", "Bob", "Alice", "Re: Lunch"),
      message("12-24-97", "20:00", "Alice", "All", "Holidays"),
      message("01-02-97", "13:00", "Old One", "All", "Back"),
  };
  Sandbox sandbox;
  sandbox.make_packet(
      packet_of({conference_of(1, "Old", old_messages), conference_of(2, "New", new_messages)}),
      kPacket);
  const RunResult logged = sandbox.run({kPacket, "!LOG", "/S1997-01-01"}, keys_for("13456"));
  ASSERT_EQ(logged.status, 0) << logged.out;
  const std::vector<std::string> screen = lines_of(logged.out);
  EXPECT_NE(std::find(screen.begin(), screen.end(), "Processing conference #1 [Old]...Done   "),
            screen.end())
      << logged.out;
  EXPECT_NE(std::find(screen.begin(), screen.end(), "Processing conference #2 [New]...Done   "),
            screen.end())
      << logged.out;

  const std::string log = sandbox.read_file("LOG");
  const ShownCounts shown = counts_in(log);
  std::array<long long, 24> counts{};
  counts[13] = 3;
  counts[20] = 1;
  EXPECT_EQ(shown.hours, counts);
  EXPECT_EQ(shown.blocks, (std::array<long long, 4>{0, 0, 3, 1}));
  EXPECT_EQ(shown.total, 7);  // the three old messages too
  EXPECT_EQ(shown.senders, (std::vector<Entry>{{"Alice", 2}, {"Bob", 1}, {"Old One", 1}}));
  EXPECT_EQ(shown.subjects, (std::vector<Entry>{{"Lunch", 2}, {"Back", 1}, {"Holidays", 1}}));
  EXPECT_EQ(shown.receivers, (std::vector<Entry>{{"All", 2}, {"Alice", 1}, {"Bob", 1}}));
  // The shares are taken of all seven.
  EXPECT_NE(log.find("\n13-14h   3, 42% :"), std::string::npos) << log;
  for (const char* name : {"Old Two", "Old Friend", "Old Times", "Old News"}) {
    EXPECT_EQ(log.find(name), std::string::npos) << name << "\n" << log;
  }
}

TEST(Accounting, ProgressLineOfEachConference) {
  tools::ConferencePlan missing = conference_of(5, "No Index", {dated("12-22-26", "10:00", "X")});
  missing.write_index = false;
  Sandbox sandbox;
  sandbox.make_packet(
      packet_of({
          conference_of(0, "Main Board",
                        {dated("12-22-26", "10:00", "A"), dated("12-22-26", "11:00", "B")}),
          conference_of(12, "MAIN", {dated("12-22-26", "10:00", "A")}),
          conference_of(3, "Empty", {}),
          missing,
          conference_of(1234, "Big", {dated("12-22-26", "10:00", "C")}),
          conference_of(7, "Caf\x82", {dated("12-22-26", "10:00", "D")}),
          conference_of(8, "Local Chat", {dated("12-22-26", "10:00", "E")}),
          // A mark in the name counts where the counter goes, but is not shown.
          conference_of(9, "A~B", {dated("12-22-26", "10:00", "F")}),
      }),
      kPacket);
  const RunResult run = sandbox.run({kPacket});
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<std::string> progress;
  for (const std::string& line : lines_of(run.out)) {
    if (line.rfind("Processing conference", 0) == 0) progress.push_back(line);
  }
  const std::vector<std::string> expected = {
      "Processing conference #0 [Main Board]...Done   ",
      "Processing conference #12 [MAIN]...Done   ",
      "Processing conference #3 [Empty]...Done   ",
      "Processing conference #1234 [Big]...Done   ",
      "Processing conference #7 [Caf\u00e9]...Done   ",
      "Processing conference #8 [Local Chat]...Done   ",
      // The counter's column counts the marks: a fifth one, in the name,
      // puts it one column past the dots.
      "Processing conference #9 [AB]... Done   ",
  };
  EXPECT_EQ(joined(progress), joined(expected)) << run.out;
}

TEST(Accounting, NothingCountedAnswersTheGraphsWithSorry) {
  const std::string filtered =
      "Sorry, but due to date/area filters, no letters were left\n"
      "to be counted. Press any key...\n";
  const std::string empty =
      "Sorry, but the packet held no letters to be counted.\n"
      "Press any key...\n";
  struct Case {
    const char* what;
    std::vector<tools::MessagePlan> messages;
    std::vector<std::string> options;
    const std::string& sorry;
  } cases[] = {
      {"every message before the cut-off",
       {dated("01-01-94", "10:00", "A"), dated("05-02-94", "11:00", "B")},
       {"/S94-05-03", "!LOG"},
       filtered},
      // No filter is to blame, with one set or without.
      {"no message at all", {}, {"!LOG"}, empty},
      {"no message at all, a cut-off set", {}, {"/S94-05-03", "!LOG"}, empty},
      // Counted, but at no hour of the day: the hour counts decide.
      {"every message at no hour", {dated("12-22-26", "24:00", "A")}, {"!LOG"}, filtered},
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    sandbox.make_packet(packet_of({conference_of(0, "Main Board", c.messages)}), kPacket);
    std::vector<std::string> arguments{kPacket};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const RunResult run = sandbox.run(arguments, "1 2 3 4 5 6 7 8\n9\nA \x1b");
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
    EXPECT_EQ(count_of(run.out, c.sorry), 7) << c.what << "\n" << run.out;
    EXPECT_EQ(run.out.find("Write Graph :"), std::string::npos) << c.what;
    EXPECT_EQ(run.out.find("Top mail senders"), std::string::npos) << c.what;
    // Entries 8, 9 and A still run.
    EXPECT_NE(run.out.find("\nSubject ->\n"), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find("\nHistory for ->\n"), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find("Sorry, but QWK/date mode is not activated (look at option /C)\n"
                           "Press any key...\n"),
              std::string::npos)
        << c.what << "\n"
        << run.out;
    // The menu comes back after each answer: 7 + 3 + the last one.
    EXPECT_EQ(count_of(run.out, "\u2502 ESC - quit                             \u2502"), 11)
        << c.what << "\n"
        << run.out;
    const std::string log = sandbox.read_file("LOG");
    EXPECT_EQ(log.find("Sorry"), std::string::npos) << c.what << "\n" << log;
  }
}

std::string numbered(const char* stem, int i) {
  return printf_string("%s %04d", stem, i);
}

constexpr const char* kNoLimitsHint =
    "Run 'brental --no-limits PACKET' to let the name tables grow as needed.";

TEST(Accounting, NameTableLimits) {
  const std::string people = "Error: this program currently supports only <800 people";
  const std::string subjects = "Error: this program currently supports only <1500 subjects";
  struct Case {
    const char* what;
    int messages;
    // Names of message i (1-based).
    std::string (*from)(int);
    std::string (*to)(int);
    std::string (*subject)(int);
    std::string error;  // empty: the run ends normally
  } cases[] = {
      {"799 senders", 799, [](int i) { return numbered("Name", i); },
       [](int) { return std::string("All"); }, [](int) { return std::string("Hello"); }, ""},
      // Case variants are no new names.
      {"799 senders in two spellings", 1598,
       [](int i) { return numbered(i % 2 ? "Name" : "NAME", (i + 1) / 2); },
       [](int) { return std::string("All"); }, [](int) { return std::string("Hello"); }, ""},
      {"800 senders", 800, [](int i) { return numbered("Name", i); },
       [](int) { return std::string("All"); }, [](int) { return std::string("Hello"); }, people},
      {"799 receivers", 799, [](int) { return std::string("Sam"); },
       [](int i) { return numbered("Name", i); }, [](int) { return std::string("Hello"); }, ""},
      {"800 receivers", 800, [](int) { return std::string("Sam"); },
       [](int i) { return numbered("Name", i); }, [](int) { return std::string("Hello"); }, people},
      {"1499 subjects", 1499, [](int) { return std::string("Sam"); },
       [](int) { return std::string("All"); }, [](int i) { return numbered("Subject", i); }, ""},
      {"1500 subjects", 1500, [](int) { return std::string("Sam"); },
       [](int) { return std::string("All"); }, [](int i) { return numbered("Subject", i); },
       subjects},
      // Both over their limits after the same message: senders come first.
      {"800 senders and 1500 subjects", 1500,
       [](int i) {
         return i == 1500 ? numbered("Name", 800) : numbered("Name", (i - 1) % 799 + 1);
       },
       [](int) { return std::string("All"); }, [](int i) { return numbered("Subject", i); },
       people},
      // Receivers come before subjects too.
      {"800 receivers and 1500 subjects", 1500, [](int) { return std::string("Sam"); },
       [](int i) {
         return i == 1500 ? numbered("Name", 800) : numbered("Name", (i - 1) % 799 + 1);
       },
       [](int i) { return numbered("Subject", i); }, people},
  };
  for (const Case& c : cases) {
    std::vector<tools::MessagePlan> messages;
    for (int i = 1; i <= c.messages; ++i) {
      tools::MessagePlan m = message("12-22-26", "10:00", c.from(i), c.to(i), c.subject(i));
      m.text_blocks = 0;
      messages.push_back(m);
    }
    Sandbox sandbox;
    sandbox.make_packet(packet_of({conference_of(0, "Main Board", messages)}), kPacket);
    const RunResult run = sandbox.run({kPacket, "!LOG"});
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_FALSE(lines.empty()) << c.what;
    if (c.error.empty()) {
      EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
      EXPECT_EQ(run.out.find("Error:"), std::string::npos) << c.what << "\n" << run.out;
      EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << c.what;
      continue;
    }
    EXPECT_EQ(run.status, 1) << c.what << "\n" << run.out;
    // The text ends the output, on a line of its own after the counter,
    // and its second line, the way past the limit, follows.
    ASSERT_GE(lines.size(), 3u) << c.what;
    EXPECT_EQ(lines[lines.size() - 3],
              "Processing conference #0 [Main Board]...#" + std::to_string(c.messages))
        << c.what << "\n"
        << run.out;
    EXPECT_EQ(lines[lines.size() - 2], c.error) << c.what << "\n" << run.out;
    EXPECT_EQ(lines.back(), kNoLimitsHint) << c.what;
    // The scratch directory stays; what the log had stays in it.
    EXPECT_TRUE(sandbox.exists("TEMPDIR.QWK/MESSAGES.DAT")) << c.what;
    EXPECT_NE(sandbox.read_file("LOG").find("BBS name     : Brental Sample BBS \n"),
              std::string::npos)
        << c.what;
    // With --no-limits the tables grow: the run ends normally, and the
    // document holds the last message's names.
    const RunResult unlimited = sandbox.run({"--no-limits", "--json", "J.JSON", kPacket, "/Q"});
    EXPECT_EQ(unlimited.status, 0) << c.what << "\n" << unlimited.out;
    const std::string json = sandbox.read_file("J.JSON");
    for (const std::string& name : {c.from(c.messages), c.to(c.messages), c.subject(c.messages)}) {
      EXPECT_NE(json.find("\"" + name + "\""), std::string::npos) << c.what << ": " << name;
    }
  }
}

TEST(Accounting, LimitCounterShowsEveryMessageRead) {
  // Ten messages of one sender, then five before the cut-off from new
  // senders (read, not tallied), then 799 new senders: the 800th distinct
  // sender comes with the 814th message read, and the conference after it
  // is never read. Through both readers: the built-in one counts the first
  // two conferences while the third still streams, and shows the limit
  // only once the packet is read.
  std::vector<tools::MessagePlan> first, second, third;
  for (int i = 1; i <= 10; ++i) first.push_back(dated("12-22-99", "10:00", "Same"));
  for (int i = 1; i <= 5; ++i) second.push_back(dated("06-01-94", "10:00", numbered("Early", i)));
  for (int i = 1; i <= 799; ++i) second.push_back(dated("12-22-99", "10:00", numbered("Name", i)));
  second.push_back(dated("12-22-99", "10:00", "Never Read"));
  for (int i = 1; i <= 600; ++i) third.push_back(dated("12-22-99", "10:00", "Later"));
  for (const char* reader : {kUnzipConfig, "built-in\n"}) {
    Sandbox sandbox;
    sandbox.write_config(reader);
    sandbox.make_packet(
        packet_of({conference_of(0, "First", first), conference_of(1, "Second", second),
                   conference_of(2, "Third", third)}),
        kPacket);
    const RunResult run = sandbox.run({kPacket, "/S95-01-01"});
    EXPECT_EQ(run.status, 1) << run.out;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GE(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[lines.size() - 4], "Processing conference #0 [First]...Done   ") << run.out;
    // The error strikes mid-line and starts on a line of its own; the way
    // past the limit follows.
    EXPECT_EQ(lines[lines.size() - 3], "Processing conference #1 [Second]...#814") << run.out;
    EXPECT_EQ(lines[lines.size() - 2], "Error: this program currently supports only <800 people")
        << run.out;
    EXPECT_EQ(run.out.find("[Third]"), std::string::npos) << run.out;
    if (reader == kUnzipConfig) {
      EXPECT_TRUE(sandbox.exists("TEMPDIR.QWK"));
    }
  }
}

TEST(Accounting, MoreMessagesThanASixteenBitCounterHolds) {
  const char* const senders[] = {"Alice", "Bob", "Carl"};
  constexpr int kMessages = 40000;
  std::array<long long, 24> hours{};
  std::vector<tools::MessagePlan> conferences[2];
  for (int i = 0; i < kMessages; ++i) {
    const int hour = i % 24;
    const std::string sender = senders[i % 3];
    const std::string subject = printf_string("Topic %d", i % 5);
    tools::MessagePlan m =
        message("12-22-26", printf_string("%02d:30", hour), sender, "All", subject);
    m.text_blocks = 0;
    conferences[i % 2].push_back(m);
    ++hours[static_cast<size_t>(hour)];
  }
  Sandbox sandbox;
  sandbox.make_packet(packet_of({conference_of(0, "Even", conferences[0]),
                                 conference_of(1, "Odd", conferences[1])}),
                      kPacket);
  const RunResult run = sandbox.run({kPacket, "!LOG"}, keys_for("13456"));
  ASSERT_EQ(run.status, 0) << run.out.substr(0, 4000);
  EXPECT_NE(run.out.find("Processing conference #1 [Odd]...Done   \n"), std::string::npos);

  const std::string log = sandbox.read_file("LOG");
  const ShownCounts shown = counts_in(log);
  EXPECT_EQ(shown.hours, hours);
  EXPECT_EQ(shown.total, kMessages);
  EXPECT_EQ(shown.senders, (std::vector<Entry>{{"Alice", 13334}, {"Bob", 13333}, {"Carl", 13333}}));
  EXPECT_EQ(shown.subjects, (std::vector<Entry>{{"Topic 0", 8000},
                                                {"Topic 1", 8000},
                                                {"Topic 2", 8000},
                                                {"Topic 3", 8000},
                                                {"Topic 4", 8000}}));
  EXPECT_EQ(shown.receivers, (std::vector<Entry>{{"All", kMessages}}));
  // Shares and bars of 32-bit counts: 13334 of 40000 is 33 per cent.
  EXPECT_NE(log.find("\nAlice                     13334  33% : " + stars(40) + "\n"),
            std::string::npos);
  EXPECT_NE(log.find("\n00-06h 10002, 25% :" + stars(60) + "\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace brental::testing
