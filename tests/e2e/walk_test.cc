// Packets without numbered index files, read by walking MESSAGES.DAT, and
// index files named by the bare conference number: the same reports as the
// packet read through padded index files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWalkNote =
    "This packet has no index files: its messages were found by reading MESSAGES.DAT.";

// Every report of the menu, each closed with a key, then Escape.
constexpr const char* kAllReports = "1x2x3x4x5x6x\x1b";

tools::PacketPlan generated(tools::IndexFiles index_files) {
  tools::GeneratorOptions options;
  options.seed = 1212;
  options.messages = 900;
  options.conferences = 6;
  options.senders = 20;
  options.subjects = 30;
  options.receivers = 10;
  options.replies = 60;  // conversations, which must not depend on the index files either
  options.index_files = index_files;
  return tools::generate_packet(options);
}

// A vote record (status 'V', listed in no index file) after every seventh
// message, some of them longer than a block.
tools::PacketPlan with_votes(tools::PacketPlan plan) {
  for (tools::ConferencePlan& conference : plan.conferences) {
    std::vector<tools::MessagePlan> messages;
    for (size_t i = 0; i < conference.messages.size(); ++i) {
      messages.push_back(conference.messages[i]);
      if (i % 7 != 3) continue;
      tools::MessagePlan vote = conference.messages[i];
      vote.status = 'V';
      vote.from = "Voter " + std::to_string(i);
      vote.text_blocks = static_cast<int>(i % 3);
      messages.push_back(vote);
    }
    conference.messages = std::move(messages);
  }
  return plan;
}

struct ReportRun {
  RunResult result;
  std::string log;
  std::string list;
};

ReportRun run_reports(const tools::PacketPlan& plan, const std::string& keys = kAllReports,
                      const std::function<void(const std::string&)>& edit = {}) {
  Sandbox sandbox;
  sandbox.write_config(
      "unzip -o -qq [ARCHNAME] -d [TOPATH]\n"
      "[QWK-AREA]|[MSG-NUM]|[MSG-FROM]|[MSG-TO]|[MSG-SUBJECT]|[MSG-DATE]|[MSG-TIME]|[MSG-PRIVATE]"
      "\n");
  sandbox.make_packet(plan, "MYBBS.QWK", edit);
  ReportRun run{sandbox.run({"MYBBS.QWK", "!LOG", "@LIST"}, keys), "", ""};
  run.log = sandbox.read_file("LOG");
  run.list = sandbox.read_file("LIST");
  return run;
}

TEST(Walk, SameReportsWithAndWithoutIndexFiles) {
  // Every report, the two lists that page once, the conversations, which
  // page twice; both searches, for the first message's subject and sender,
  // with keys to spare for their pauses (the menu ignores the rest).
  const tools::PacketPlan padded = generated(tools::IndexFiles::padded);
  const tools::MessagePlan& first = padded.conferences[0].messages[0];
  const std::string spare(30, 'x');
  const std::string keys = std::string("1x2x3x4xx5xx6xBxxx") + "8" + first.subject + "\n" + spare +
                           "9" + first.from + "\n" + spare + "\x1b";
  const ReportRun indexed = run_reports(padded, keys);
  ASSERT_EQ(indexed.result.status, 0) << indexed.result.out;
  ASSERT_NE(indexed.log.find("Total: 900 messages"), std::string::npos) << indexed.log;
  ASSERT_NE(indexed.log.find("History of subject '"), std::string::npos) << indexed.log;
  ASSERT_NE(indexed.log.find("History of " + first.from), std::string::npos) << indexed.log;
  ASSERT_NE(indexed.log.find("The longest threads ("), std::string::npos) << indexed.log;
  ASSERT_EQ(count_of(indexed.list, "\n"), 900);
  EXPECT_EQ(indexed.result.out.find(kWalkNote), std::string::npos);
  // Vote records among the messages change nothing either way.
  for (tools::IndexFiles other :
       {tools::IndexFiles::none, tools::IndexFiles::bare, tools::IndexFiles::padded}) {
    const bool walked = other == tools::IndexFiles::none;
    SCOPED_TRACE(walked ? "without index files" : "with index files, votes among the messages");
    const ReportRun run = run_reports(with_votes(generated(other)), keys);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_EQ(run.log, indexed.log);
    EXPECT_EQ(run.list, indexed.list);
    // The same progress lines; the note on the screen only, once.
    for (int number = 0; number < 6; ++number) {
      EXPECT_NE(run.result.out.find(printf_string("Processing conference #%d [", number)),
                std::string::npos)
          << run.result.out;
    }
    EXPECT_EQ(count_of(run.result.out, kWalkNote), walked ? 1 : 0) << run.result.out;
    EXPECT_EQ(run.log.find("index files"), std::string::npos);
  }
}

tools::ConferencePlan conference(int number, const std::string& name, int messages) {
  tools::ConferencePlan c;
  c.number = number;
  c.name = name;
  for (int i = 0; i < messages; ++i) {
    c.messages.push_back(
        message("12-22-26", "10:15", printf_string("From %d", number), "All", "Topic"));
  }
  return c;
}

// The senders' list of a log: "From N" with its count, as "From N=count".
std::string senders_in(const std::string& log) {
  std::string senders;
  for (const std::string& line : lines_of(log)) {
    if (line.rfind("From ", 0) == 0) {
      senders +=
          line.substr(0, line.find(' ', 5)) + "=" + std::to_string(std::atoi(&line[25])) + " ";
    }
  }
  return senders;
}

TEST(Walk, BareIndexNamesAndConferencesAbove999) {
  tools::PacketPlan plan;
  const int numbers[] = {5, 12, 77, 305, 1001};
  for (int i = 0; i < 5; ++i) {
    plan.conferences.push_back(conference(numbers[i], printf_string("Area %d", numbers[i]), i + 1));
    plan.conferences.back().index_name = std::to_string(numbers[i]) + ".ndx";
  }
  const ReportRun run = run_reports(plan, "4x\x1b");
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  EXPECT_EQ(run.result.out.find(kWalkNote), std::string::npos);
  EXPECT_EQ(senders_in(run.log), "From 1001=5 From 305=4 From 77=3 From 12=2 From 5=1 ");
}

// A packet whose only index file has a 9 in its number is read through it,
// like any other: conference 9, 19, 99 and 909, named with three digits or
// bare.
TEST(Walk, IndexNamesWithEveryDigit) {
  for (const int number : {9, 19, 99, 909}) {
    for (const std::string& index_name :
         {printf_string("%03d.NDX", number), std::to_string(number) + ".ndx"}) {
      SCOPED_TRACE(index_name);
      tools::PacketPlan plan;
      plan.conferences = {conference(number, "Area", 2)};
      plan.conferences[0].index_name = index_name;
      const ReportRun run = run_reports(plan, "4x\x1b");
      ASSERT_EQ(run.result.status, 0) << run.result.out;
      EXPECT_EQ(run.result.out.find(kWalkNote), std::string::npos) << run.result.out;
      EXPECT_EQ(senders_in(run.log), printf_string("From %d=2 ", number));
    }
  }
}

TEST(Walk, DamagedAndUnlistedMessages) {
  struct Case {
    const char* comment;
    std::function<void(const std::string& dir)> edit;
    std::string senders;
    bool walked;
  } cases[] = {
      {"no index files at all", {}, "From 2=3 From 9=2 ", true},
      {"only PERSONAL.NDX, which names no conference",
       [](const std::string& dir) {
         std::ofstream(dir + "/PERSONAL.NDX", std::ios::binary) << tools::index_record(2, 2);
       },
       "From 2=3 From 9=2 ", true},
      {"a damaged block count: the walk recovers at the next header",
       [](const std::string& dir) {
         std::fstream file(dir + "/MESSAGES.DAT", std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(128 + 116);  // the first message's block count
         file.write("x     ", 6);
       },
       "From 2=2 From 9=2 ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    tools::PacketPlan plan;
    // Conference 4 is listed but has no messages; conference 6's messages
    // lie in MESSAGES.DAT although the control file does not list it.
    plan.conferences = {conference(2, "Two", 3), conference(6, "Unlisted", 4),
                        conference(9, "Nine", 2), conference(4, "Empty", 0)};
    for (tools::ConferencePlan& listed : plan.conferences) listed.write_index = false;
    std::vector<std::string> control = {plan.bbs_name,
                                        plan.city,
                                        plan.phone,
                                        plan.sysop,
                                        plan.registration,
                                        plan.date_time,
                                        plan.user,
                                        plan.menu,
                                        plan.network,
                                        "0",
                                        "2",
                                        "2",
                                        "Two",
                                        "9",
                                        "Nine",
                                        "4",
                                        "Empty",
                                        "HELLO"};
    plan.raw_control = joined(control);
    const ReportRun run = run_reports(plan, "4x\x1b", c.edit);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_EQ(senders_in(run.log), c.senders) << run.log;
    EXPECT_EQ(count_of(run.result.out, kWalkNote), c.walked ? 1 : 0) << run.result.out;
    // Only the conferences with messages show a progress line.
    EXPECT_NE(run.result.out.find("Processing conference #9 [Nine]...Done"), std::string::npos)
        << run.result.out;
    EXPECT_EQ(run.result.out.find("[Empty]"), std::string::npos) << run.result.out;
    EXPECT_EQ(run.result.out.find("[Unlisted]"), std::string::npos) << run.result.out;
  }
}

TEST(Walk, ConferencesInAnyOrderOfMessagesDat) {
  // A packet without index files is counted while it streams on the guess
  // that its conferences come one after the other in the order of the
  // list; a list file turns that counting off, so the run with one is the
  // measure. Conferences 2 and 9 are listed (and 4, which has no
  // messages); 6 is not. Over 1,024 messages, so that headers are handed
  // on in batches before the end.
  struct Case {
    const char* comment;
    std::vector<std::pair<int, int>> runs;  // conference, messages, in file order
  } cases[] = {
      {"in the list's order", {{2, 700}, {9, 700}}},
      {"an unlisted conference between them", {{2, 600}, {6, 100}, {9, 600}, {6, 50}}},
      {"the first back while the packet streams", {{2, 600}, {9, 300}, {2, 300}, {9, 100}}},
      {"the first back in the last headers", {{2, 600}, {9, 500}, {2, 5}}},
      {"in the opposite order", {{9, 700}, {2, 700}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    tools::PacketPlan plan;
    int from_2 = 0, from_9 = 0;
    for (const auto& [number, messages] : c.runs) {
      plan.conferences.push_back(conference(number, "Conference", messages));
      plan.conferences.back().write_index = false;
      if (number == 2) from_2 += messages;
      if (number == 9) from_9 += messages;
    }
    plan.raw_control = joined({plan.bbs_name, plan.city, plan.phone, plan.sysop, plan.registration,
                               plan.date_time, plan.user, plan.menu, plan.network, "0", "2", "2",
                               "Two", "4", "Empty", "9", "Nine", "HELLO"});
    Sandbox sandbox;
    sandbox.write_config("built-in\n[MSG-NUM]\n");
    sandbox.make_packet(plan, "MYBBS.QWK");
    const RunResult listed = sandbox.run({"MYBBS.QWK", "!LISTED.LOG", "@LIST"}, "4x\x1b");
    const RunResult streamed = sandbox.run({"MYBBS.QWK", "!STREAMED.LOG"}, "4x\x1b");
    ASSERT_EQ(streamed.status, 0) << streamed.out;
    const std::string log = sandbox.read_file("STREAMED.LOG");
    EXPECT_EQ(senders_in(log), printf_string("From 2=%d From 9=%d ", from_2, from_9)) << log;
    EXPECT_EQ(log, sandbox.read_file("LISTED.LOG"));
    // The screens differ only in the names of the files they open.
    std::string listed_screen = listed.out;
    listed_screen.erase(listed_screen.find("Opening file LIST for list output...\n"), 37);
    listed_screen.replace(listed_screen.find("LISTED.LOG"), 10, "STREAMED.LOG");
    EXPECT_TRUE(streamed.out == listed_screen) << streamed.out;
    const size_t two = streamed.out.find("Processing conference #2 [Two]...Done");
    EXPECT_NE(two, std::string::npos) << streamed.out;
    EXPECT_GT(streamed.out.find("Processing conference #9 [Nine]...Done"), two) << streamed.out;
  }
}

}  // namespace
}  // namespace brental::testing
