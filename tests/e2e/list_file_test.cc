// The list file of the '@' option in the built program: the template's
// placeholders, which messages get a line (/S drops some, /C ranges do not),
// several packets in one run, bytes written as they are, and a list or log
// file on a full device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPacket = "MYBBS.QWK";
constexpr const char* kUnzip = "unzip -o -qq [ARCHNAME] -d [TOPATH]\n";

tools::MessagePlan numbered(char status, const std::string& number, const std::string& date,
                            const std::string& from, const std::string& to,
                            const std::string& subject) {
  tools::MessagePlan m = numbered_message(number, from, to, subject, date);
  m.status = status;
  return m;
}

// The configuration with this list template (none when empty) and quote
// setting.
std::string config_with(const std::string& list_template, const char* quotes = "no") {
  if (list_template.empty()) return std::string(kUnzip);
  return std::string(kUnzip) + list_template + "\n" + quotes + "\n";
}

// Runs brental with the list file LIST and the other arguments; returns
// the list file's bytes.
std::string list_of_run(Sandbox& sandbox, const std::vector<std::string>& arguments,
                        const std::string& keys = "") {
  const RunResult run = sandbox.run(arguments, keys);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  return sandbox.read_file("LIST");
}

TEST(ListFile, Templates) {
  tools::PacketPlan plan;
  plan.conferences = {
      conference_of(0, "Main Board",
                    {numbered(' ', "1", "03-14-26", "Alice", "Bob", "Hello"),
                     numbered('*', "2", "03-15-26", "Bob", "Alice", "Re: Hello"),
                     // Placeholder text in the values is written as it stands.
                     numbered('+', "3", "03-16-26", "[MSG-SUBJECT]", "[QWK-FILE]", "[MSG-FROM]")})};
  struct Case {
    const char* what;
    std::string list_template;
    std::string list;
  } cases[] = {
      {"all twelve",
       "[QWK-FILE]|[QWK-BBS]|[QWK-DATE]|[QWK-TIME]|[QWK-AREA]|[MSG-NUM]|[MSG-FROM]|[MSG-TO]|"
       "[MSG-SUBJECT]|[MSG-DATE]|[MSG-TIME]|[MSG-PRIVATE]",
       "MYBBS.QWK|Brental Sample BBS|12-22-26|16:04:05|Main Board|1|Alice|Bob|Hello|03-14-26|10:00|"
       "N\n"
       "MYBBS.QWK|Brental Sample BBS|12-22-26|16:04:05|Main Board|2|Bob|Alice|Re: Hello|03-15-26|"
       "10:00|Y\n"
       "MYBBS.QWK|Brental Sample BBS|12-22-26|16:04:05|Main Board|3|[MSG-SUBJECT]|[QWK-FILE]|"
       "[MSG-FROM]|03-16-26|10:00|N\n"},
      {"the configuration's example",
       "[MSG-DATE] [MSG-TIME] [QWK-AREA]: [MSG-FROM] -> [MSG-TO]: "
       "[MSG-SUBJECT]",
       "03-14-26 10:00 Main Board: Alice -> Bob: Hello\n"
       "03-15-26 10:00 Main Board: Bob -> Alice: Re: Hello\n"
       "03-16-26 10:00 Main Board: [MSG-SUBJECT] -> [QWK-FILE]: [MSG-FROM]\n"},
      {"no placeholder", "Just a line", "Just a line\nJust a line\nJust a line\n"},
      {"no template line: empty lines", "", "\n\n\n"},
      {"a placeholder twice: the second stays", "[MSG-FROM] wrote, [MSG-FROM] again",
       "Alice wrote, [MSG-FROM] again\nBob wrote, [MSG-FROM] again\n"
       "[MSG-SUBJECT] wrote, [MSG-FROM] again\n"},
      {"percent signs", "100% %s %d %n [MSG-NUM] %%",
       "100% %s %d %n 1 %%\n100% %s %d %n 2 %%\n100% %s %d %n 3 %%\n"},
      {"leading blanks of the template stay", "   [MSG-NUM]", "   1\n   2\n   3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sandbox;
    sandbox.write_config(config_with(c.list_template));
    sandbox.make_packet(plan, kPacket);
    EXPECT_EQ(list_of_run(sandbox, {kPacket, "@list", "/Q"}), c.list) << c.list_template;
  }
}

TEST(ListFile, HeaderFieldsAreWrittenAsTheyAre) {
  tools::PacketPlan plan;
  plan.conferences = {
      conference_of(0, "Main Board",
                    {numbered(' ', " 12 ", "03-14-26", ",Smith, \"Doc\" John,",
                              "Esc\x1b[2J\x07 M\x81ller\xFF", "\"Quoted, text\"  "),
                     numbered(' ', "13", "03-14-26", "\tTabbed", "   Padded   ", "%s%n%%")})};
  struct Case {
    const char* quotes;
    std::string list;
  } cases[] = {
      // Commas become blanks (one at the end stays), quotes stay, bytes
      // above 127 and control bytes are written as they are.
      {"NO",
       "<12>|<Smith  \"Doc\" John >|<Esc\x1b[2J\x07 M\x81ller\xFF>|<\"Quoted  text\">\n"
       "<13>|<Tabbed>|<Padded>|<%s%n%%>\n"},
      // With YES double quotes are blanks too.
      {"YES",
       "<12>|<Smith   Doc  John >|<Esc\x1b[2J\x07 M\x81ller\xFF>|<Quoted  text >\n"
       "<13>|<Tabbed>|<Padded>|<%s%n%%>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quotes);
    Sandbox sandbox;
    sandbox.write_config(
        config_with("<[MSG-NUM]>|<[MSG-FROM]>|<[MSG-TO]>|<[MSG-SUBJECT]>", c.quotes));
    sandbox.make_packet(plan, kPacket);
    EXPECT_EQ(list_of_run(sandbox, {kPacket, "@list", "/Q"}), c.list);
  }
}

// Each line has its own message's fields, also where every field of a
// message was seen before, each in another message.
TEST(ListFile, FieldsSeenBeforeInOtherMessages) {
  tools::PacketPlan plan;
  plan.conferences = {conference_of(0, "Main Board",
                                    {numbered(' ', "1", "03-14-26", "Alice", "Bob", "Hello"),
                                     numbered(' ', "2", "03-15-26", "Carol", "Dave", "News"),
                                     numbered(' ', "3", "03-14-26", "Alice", "Dave", "Hello"),
                                     numbered(' ', "4", "03-15-26", "Carol", "Bob", "Hello")})};
  Sandbox sandbox;
  sandbox.write_config(config_with("[MSG-NUM] [MSG-DATE] [MSG-FROM] [MSG-TO] [MSG-SUBJECT]"));
  sandbox.make_packet(plan, kPacket);
  EXPECT_EQ(list_of_run(sandbox, {kPacket, "@list", "/Q"}),
            "1 03-14-26 Alice Bob Hello\n"
            "2 03-15-26 Carol Dave News\n"
            "3 03-14-26 Alice Dave Hello\n"
            "4 03-15-26 Carol Bob Hello\n");
}

TEST(ListFile, LongLinesAreWrittenWhole) {
  tools::PacketPlan plan;
  plan.bbs_name = std::string(90, 'B');  // kept cut to 80
  plan.conferences = {conference_of(
      0, "Main Board", {numbered(' ', "1", "03-14-26", "A", "B", "SUBJECT-SUBJECT-SUBJ")})};
  Sandbox sandbox;
  sandbox.write_config(config_with(std::string(220, 'x') + " [QWK-BBS] [MSG-SUBJECT]"));
  sandbox.make_packet(plan, kPacket);
  const std::string list = list_of_run(sandbox, {kPacket, "@list", "/Q"});
  EXPECT_EQ(list, std::string(220, 'x') + " " + std::string(80, 'B') + " SUBJECT-SUBJECT-SUBJ\n");
  EXPECT_EQ(list.size(), 220u + 1 + 80 + 1 + 20 + 1);
}

TEST(ListFile, SeveralPacketsInOneRun) {
  tools::PacketPlan first, second;
  first.bbs_name = "First BBS";
  first.date_time = "01-02-26,03:04:05";
  first.conferences = {
      conference_of(0, "Main Board", {numbered(' ', "1", "01-02-26", "Alice", "All", "One")})};
  second.bbs_name = "Second BBS";
  second.date_time = "05-06-26, 07:08";
  second.conferences = {conference_of(3, "Third Area",
                                      {numbered(' ', "7", "05-06-26", "Bob", "All", "Two"),
                                       numbered(' ', "8", "05-06-26", "Carol", "All", "Three")})};
  struct Case {
    const char* what;
    std::string directory;  // where the packets lie
    std::string argument;
    std::string file_value;  // what [QWK-FILE] becomes
  } cases[] = {
      {"a wildcard", "", "?.QWK", "?.QWK"},
      {"a directory and a wildcard in small letters", "mail/", "mail/*.qwk", "*.qwk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sandbox;
    sandbox.write_config(
        config_with("[QWK-FILE]|[QWK-BBS]|[QWK-DATE]|[QWK-TIME]|[QWK-AREA]|[MSG-NUM]"));
    if (!c.directory.empty()) fs::create_directories(sandbox.path(c.directory));
    sandbox.make_packet(first, c.directory + "A.QWK");
    sandbox.make_packet(second, c.directory + "B.QWK");
    // The packet values change with each packet; [QWK-FILE] is the
    // argument's name part, the same for all.
    EXPECT_EQ(list_of_run(sandbox, {c.argument, "@list", "/Q"}),
              c.file_value + "|First BBS|01-02-26|03:04:05|Main Board|1\n" + c.file_value +
                  "|Second BBS|05-06-26|07:08|Third Area|7\n" + c.file_value +
                  "|Second BBS|05-06-26|07:08|Third Area|8\n");
  }
}

TEST(ListFile, WhichMessagesGetALine) {
  tools::PacketPlan plan;
  plan.conferences = {
      conference_of(0, "Zero",
                    {numbered(' ', "1", "01-01-94", "Early", "All", "S"),
                     numbered(' ', "2", "05-03-94", "OnTheDay", "All", "S")}),
      conference_of(3, "Three", {numbered(' ', "3", "06-01-94", "Three", "All", "S")}),
      conference_of(5, "Five", {numbered(' ', "4", "05-02-94", "DayBefore", "All", "S")}),
      conference_of(7, "Seven", {numbered(' ', "5", "12-31-99", "Seven", "All", "S")}),
  };
  struct Case {
    const char* what;
    std::string option;
    std::string keys;
    std::string list;
  } cases[] = {
      {"every message", "/Q", "",
       "Zero 1 Early\nZero 2 OnTheDay\nThree 3 Three\nFive 4 DayBefore\nSeven 5 Seven\n"},
      // A message of the cut-off day itself passes; earlier ones get no line.
      {"/S drops the earlier messages", "/S94-05-03", "\x1b",
       "Zero 2 OnTheDay\nThree 3 Three\nSeven 5 Seven\n"},
      // The range limits the per-day counts only.
      {"/C with a range lists every message", "/C3-5", "\x1b",
       "Zero 1 Early\nZero 2 OnTheDay\nThree 3 Three\nFive 4 DayBefore\nSeven 5 Seven\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sandbox;
    sandbox.write_config(config_with("[QWK-AREA] [MSG-NUM] [MSG-FROM]"));
    sandbox.make_packet(plan, kPacket);
    EXPECT_EQ(list_of_run(sandbox, {kPacket, "@list", c.option}, c.keys), c.list);
  }
}

// "FULL" in the work directory leads to /dev/full, where every write fails
// with ENOSPC once it reaches the device.
void link_full_device(Sandbox& sandbox) {
  fs::create_symlink("/dev/full", sandbox.path("FULL"));
}

TEST(ListFile, AFullDeviceEndsTheRunWithItsReason) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    int messages;
    std::string text;
    bool menu_shown;
  } cases[] = {
      // A short list stays in the file's buffer until the run ends: the
      // failure is found when it is written out, before the date store.
      {"a short list file",
       {"@full", "/Q"},
       3,
       "\nERROR writing list file FULL: No space left on device -- the file is incomplete !\n",
       false},
      {"a short list file after the menu",
       {"@full"},
       3,
       "\nERROR writing list file FULL: No space left on device -- the file is incomplete !\n",
       true},
      // A long one fills the buffer while the packet is read: the run ends
      // there, before the menu.
      {"a long list file",
       {"@full"},
       3000,
       "\nERROR writing list file FULL: No space left on device -- the file is incomplete !\n",
       false},
      {"a log file",
       {"!full", "/Q"},
       3,
       "\nERROR writing log file FULL: No space left on device -- the file is incomplete !\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::PacketPlan plan;
    std::vector<tools::MessagePlan> messages;
    for (int i = 0; i < c.messages; ++i) {
      messages.push_back(numbered(' ', std::to_string(i), "03-14-26", "Alice", "All", "Hi"));
    }
    plan.conferences = {conference_of(0, "Main Board", messages)};
    Sandbox sandbox;
    sandbox.write_config(config_with(std::string(40, '-') + " [MSG-NUM] [MSG-FROM] [MSG-SUBJECT]"));
    sandbox.make_packet(plan, kPacket);
    link_full_device(sandbox);
    std::vector<std::string> arguments{kPacket};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const RunResult run = sandbox.run(arguments, "\x1b");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // One line that names the file and the reason, then the usual cleanup.
    EXPECT_NE(run.out.find(c.text + "Removing temporary directory...\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(count_of(run.out, "Removing temporary directory..."), 1) << run.out;
    EXPECT_EQ(count_of(run.out, "ERROR writing"), 1) << run.out;
    EXPECT_EQ(run.out.find("ESC - quit") != std::string::npos, c.menu_shown) << run.out;
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  }
}

}  // namespace
}  // namespace brental::testing
