// Count-it mode of the built program when things go wrong: two runs on one
// store at once, Ctrl-C while one waits for the other, a write-back that
// fails for want of room, a run that ends early, and store files that are
// damaged or cannot be used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/pipe_run.h"
#include "support/sandbox.h"
#include "support/store_records.h"
#include "support/test_text.h"
#include "tools/civil_calendar.h"

extern char** environ;

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPacket = "MYBBS.QWK";

tools::PacketPlan packet_of(const std::vector<std::string>& dates) {
  tools::PacketPlan plan;
  tools::ConferencePlan conference;
  conference.number = 0;
  conference.name = "Main Board";
  for (const std::string& date : dates) {
    conference.messages.push_back(message(date, "10:15", "Alice", "Bob", "Hello"));
  }
  plan.conferences.push_back(conference);
  return plan;
}

// The built program started in the background in the sandbox's work
// directory: keys written to its standard input as the test goes, its
// output collected in a file.

class CountItFaults : public ::testing::Test {
 protected:
  // A run on pipes in a directory below the work directory ("" for the work
  // directory itself), with the time zone of the golden bytes.
  PipeRunOptions in_directory(const std::string& directory) const {
    PipeRunOptions options;
    options.working_directory = sandbox_.path(directory);
    options.environment = {"TZ=UTC0"};
    return options;
  }
  std::string store_path(const std::string& extension) const {
    return sandbox_.program_dir() + "/MYBBS" + extension;
  }
  std::string br1() const { return sandbox_.read_file(store_path(".BR1")); }
  std::string br2() const { return sandbox_.read_file(store_path(".BR2")); }
  RunResult run(const std::vector<std::string>& arguments, const std::string& keys = "") const {
    return sandbox_.run(arguments, keys, {{"TZ", "UTC0"}});
  }
  // The files of the program directory, the program and its
  // configuration left out.
  std::vector<std::string> store_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sandbox_.program_dir())) {
      const std::string name = entry.path().filename().string();
      if (name != "brental" && name != "BRENTAL.CFG") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  Sandbox sandbox_;
};

TEST_F(CountItFaults, TwoRunsAtOnceLoseNoCount) {
  // Two packets of the same name in two directories share one store.
  fs::create_directories(sandbox_.path("a"));
  fs::create_directories(sandbox_.path("b"));
  sandbox_.make_packet(packet_of({"12-20-26", "12-21-26"}), "a/MYBBS.QWK");
  sandbox_.make_packet(packet_of({"12-21-26", "12-22-26", "12-22-26"}), "b/MYBBS.QWK");
  sandbox_.write_file(store_path(".BR1"), dated_record(10, 2026, 12, 1));

  // The first run holds the store while its menu waits for a key. The
  // runs are started in two directories: in one, the second would find the
  // scratch directory taken and stop.
  PipeRun first(sandbox_, {"MYBBS.QWK", "/C"}, in_directory("a"));
  ASSERT_TRUE(first.wait_for_output("ESC - quit")) << first.output();
  PipeRun second(sandbox_, {"MYBBS.QWK", "/C"}, in_directory("b"));
  const std::string waiting = "Waiting for another run of Brental to finish with " +
                              store_path(".BR1") + "... (Ctrl-C stops)\n";
  ASSERT_TRUE(second.wait_for_output(waiting)) << second.output();
  // It waits before it reads anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(second.output().find("Reading date datas"), std::string::npos) << second.output();

  // Escape: the first run writes the store and ends.
  EXPECT_EQ(first.finish(), 0) << first.output();
  // The second reads what the first wrote.
  ASSERT_TRUE(second.wait_for_output(
      "Reading date datas...3 dates logged already, 1 QWK-s processed so far.\n"))
      << second.output();
  EXPECT_EQ(second.finish(), 0) << second.output();

  EXPECT_EQ(br1(), dated_record(10, 2026, 12, 1) + dated_record(1, 2026, 12, 20) +
                       dated_record(2, 2026, 12, 21) + dated_record(2, 2026, 12, 22));
  EXPECT_EQ(br2().size(), 24u);
  EXPECT_EQ(store_files(), (std::vector<std::string>{"MYBBS.BR1", "MYBBS.BR2", "MYBBS.LCK"}));
}

TEST_F(CountItFaults, CtrlCStopsARunThatWaits) {
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  fs::create_directories(sandbox_.path("elsewhere"));
  PipeRun first(sandbox_, {kPacket, "/C"}, in_directory(""));
  ASSERT_TRUE(first.wait_for_output("ESC - quit")) << first.output();
  PipeRun second(sandbox_, {std::string("../") + kPacket, "/C"}, in_directory("elsewhere"));
  ASSERT_TRUE(second.wait_for_output("Waiting for another run")) << second.output();
  second.send_signal(SIGINT);
  EXPECT_EQ(second.finish(), 130) << second.output();
  EXPECT_NE(second.output().find("Interrupted."), std::string::npos) << second.output();
  // The first run goes on and owns the store alone.
  EXPECT_EQ(first.finish(), 0) << first.output();
  EXPECT_EQ(br1(), dated_record(1, 2026, 12, 20));
  EXPECT_EQ(br2().size(), 12u);
}

TEST_F(CountItFaults, QuestionIsOnTheOutputBeforeTheAnswerIsRead) {
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  ASSERT_EQ(run({kPacket, "/C"}).status, 0);
  // A script sees the question before it answers.
  PipeRun asked(sandbox_, {kPacket, "/C"}, in_directory(""));
  ASSERT_TRUE(asked.wait_for_output("Do you want to count it again? [y/N]\n")) << asked.output();
  EXPECT_EQ(asked.output().find("Ok. It was your choice"), std::string::npos);
  asked.send("y");
  ASSERT_TRUE(asked.wait_for_output("Ok. It was your choice...\n")) << asked.output();
  EXPECT_EQ(asked.finish(), 0) << asked.output();
  EXPECT_EQ(br1(), dated_record(2, 2026, 12, 20));
}

TEST_F(CountItFaults, FullDiskAtWriteBackKeepsTheOldStore) {
  // A store bigger than the file size limit the run gets (2048 bytes):
  // writing its new copy fails half way, as on a full disk. The packet's
  // own files stay below the limit.
  std::string old_days;
  for (int i = 0; i < 400; ++i) {
    old_days += day_number_record(1, tools::julian_day_of_civil(2020, 1, 1) + i);
  }
  const std::string old_register(24, 'S');
  sandbox_.write_file(store_path(".BR1"), old_days);
  sandbox_.write_file(store_path(".BR2"), old_register);
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  PipeRunOptions limit = in_directory("");
  limit.launcher = {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\""};
  PipeRun limited(sandbox_, {kPacket, "/C"}, limit);
  EXPECT_EQ(limited.finish(), 1) << limited.output();
  const std::string out = limited.output();
  EXPECT_NE(out.find("\nERROR writing date file " + store_path(".BR1") +
                     " (File too large) ! The date store was not changed.\nRemoving temporary "
                     "directory...\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(br1(), old_days);
  EXPECT_EQ(br2(), old_register);
  EXPECT_EQ(store_files(), (std::vector<std::string>{"MYBBS.BR1", "MYBBS.BR2", "MYBBS.LCK"}));
  EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK"));
  // Nothing was registered, so the next run counts the packet.
  const RunResult next = run({kPacket, "/C"});
  EXPECT_EQ(next.status, 0) << next.out;
  EXPECT_EQ(next.out.find("Warning!!!"), std::string::npos) << next.out;
  EXPECT_EQ(br1(), old_days + dated_record(1, 2026, 12, 20));
  EXPECT_EQ(br2().size(), 36u);
}

// The end of a run is all or nothing: the JSON document that cannot be
// written leaves the page of an earlier run and the store as they were, so
// the rerun counts the packet without asking.
TEST_F(CountItFaults, AFailedReportFileChangesNoOtherFile) {
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  const RunResult earlier = run({"--html", "ok.html", kPacket, "/Q"});
  ASSERT_EQ(earlier.status, 0) << earlier.out;
  const std::string old_page = sandbox_.read_file("ok.html");
  const std::string old_days = dated_record(3, 2026, 12, 1);
  const std::string old_register(12, 'S');
  sandbox_.write_file(store_path(".BR1"), old_days);
  sandbox_.write_file(store_path(".BR2"), old_register);
  const auto work_files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sandbox_.work_dir())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = work_files();

  const RunResult failed =
      run({"--html", "ok.html", "--json", "nodir/r.json", kPacket, "/C", "/Q"});
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("ERROR writing nodir/r.json (No such file or directory) ! The file "
                            "was not changed.\n"),
            std::string::npos)
      << failed.out;
  EXPECT_EQ(sandbox_.read_file("ok.html"), old_page);
  EXPECT_EQ(br1(), old_days);
  EXPECT_EQ(br2(), old_register);
  EXPECT_EQ(store_files(), (std::vector<std::string>{"MYBBS.BR1", "MYBBS.BR2", "MYBBS.LCK"}));
  EXPECT_EQ(work_files(), before);

  const RunResult rerun = run({"--html", "ok.html", "--json", "r.json", kPacket, "/C", "/Q"});
  EXPECT_EQ(rerun.status, 0) << rerun.out;
  EXPECT_EQ(rerun.out.find("Warning!!!"), std::string::npos) << rerun.out;
  EXPECT_EQ(br1(), old_days + dated_record(1, 2026, 12, 20));
  EXPECT_NE(sandbox_.read_file("ok.html"), old_page);
}

// Sets or clears a file attribute of chattr (i: immutable, a: append
// only); false where that is not possible.
bool set_attribute(const std::string& path, char attribute, bool on) {
  const std::string change = std::string(on ? "+" : "-") + attribute;
  return std::system(("chattr " + change + " '" + path + "' 2>/dev/null").c_str()) == 0;
}

// Clears the attribute again when the test ends, however it ends.
struct AttributeSet {
  std::string path;
  char attribute;
  ~AttributeSet() { set_attribute(path, attribute, false); }
};

// A file made immutable cannot be renamed over. The store goes into place
// last, so a report file that fails leaves the packet uncounted and
// unregistered, and the message says which files changed.
TEST_F(CountItFaults, AReportFileThatCannotBeReplacedLeavesTheStore) {
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  const std::vector<std::string> arguments = {"--html", "p.html", "--json", "o.json",
                                              kPacket,  "/C",     "/Q"};
  const RunResult earlier = run({"--html", "p.html", "--json", "o.json", kPacket, "/Q"});
  ASSERT_EQ(earlier.status, 0) << earlier.out;
  const std::string old_page = sandbox_.read_file("p.html");
  const std::string old_document = sandbox_.read_file("o.json");
  const std::string old_days = dated_record(3, 2026, 12, 1);
  const std::string old_register(12, 'S');
  sandbox_.write_file(store_path(".BR1"), old_days);
  sandbox_.write_file(store_path(".BR2"), old_register);
  const std::string locked = sandbox_.path("o.json");
  if (!set_attribute(locked, 'i', true)) GTEST_SKIP() << "chattr +i is not possible here";
  const AttributeSet unlock{locked, 'i'};

  const RunResult failed = run(arguments);
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("ERROR writing o.json (Operation not permitted) ! p.html was "
                            "replaced; o.json and the date store were not changed.\n"),
            std::string::npos)
      << failed.out;
  EXPECT_NE(sandbox_.read_file("p.html"), old_page);
  EXPECT_EQ(sandbox_.read_file("o.json"), old_document);
  EXPECT_EQ(br1(), old_days);
  EXPECT_EQ(br2(), old_register);

  // Nothing was registered: the rerun counts the packet without a question.
  ASSERT_TRUE(set_attribute(locked, 'i', false));
  const RunResult rerun = run(arguments);
  EXPECT_EQ(rerun.status, 0) << rerun.out;
  EXPECT_EQ(rerun.out.find("Warning!!!"), std::string::npos) << rerun.out;
  EXPECT_EQ(br1(), old_days + dated_record(1, 2026, 12, 20));
  EXPECT_NE(sandbox_.read_file("o.json"), old_document);
}

// In a directory made append-only files can be made but not renamed over:
// the page goes into place, then the store cannot, and the message says
// both.
TEST_F(CountItFaults, AStoreThatCannotBeReplacedAfterThePageSaysSo) {
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  const std::string old_days = dated_record(3, 2026, 12, 1);
  const std::string old_register(12, 'S');
  sandbox_.write_file(store_path(".BR1"), old_days);
  sandbox_.write_file(store_path(".BR2"), old_register);
  if (!set_attribute(sandbox_.program_dir(), 'a', true)) {
    GTEST_SKIP() << "chattr +a is not possible here";
  }
  const AttributeSet unlock{sandbox_.program_dir(), 'a'};

  const RunResult failed = run({"--html", "p.html", kPacket, "/C", "/Q"});
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("ERROR writing date file " + store_path(".BR2") +
                            " (Operation not permitted) ! The date store was not changed.\n"
                            "p.html was replaced.\n"),
            std::string::npos)
      << failed.out;
  EXPECT_TRUE(sandbox_.exists("p.html"));
  EXPECT_EQ(br1(), old_days);
  EXPECT_EQ(br2(), old_register);
}

// A first run that fails creates no store: the empty files it made to
// check that the store can be written are gone again.
TEST_F(CountItFaults, AFailedFirstRunLeavesNoStore) {
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  const RunResult failed = run({"--json", "nodir/r.json", kPacket, "/C", "/Q"});
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_EQ(store_files(), (std::vector<std::string>{"MYBBS.LCK"}));
}

TEST_F(CountItFaults, ARunThatEndsEarlyWritesNothing) {
  const std::string old_days = dated_record(3, 2026, 12, 1);
  const std::string old_register(12, 'S');
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::function<void(const std::string&)> edit;  // of the packet's files
    std::string error;
  } cases[] = {
      {"a packet without MESSAGES.DAT",
       {kPacket, "/C"},
       [](const std::string& dir) { fs::remove(dir + "/MESSAGES.DAT"); },
       "Error: Could not open MESSAGES.DAT !"},
      {"a second option that fails",
       {kPacket, "/C", "@"},
       {},
       "ERROR creating file  (No such file or directory) !\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox_.write_file(store_path(".BR1"), old_days);
    sandbox_.write_file(store_path(".BR2"), old_register);
    sandbox_.make_packet(packet_of({"12-20-26"}), kPacket, c.edit);
    const RunResult result = run(c.arguments);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find(c.error), std::string::npos) << result.out;
    EXPECT_EQ(br1(), old_days);
    EXPECT_EQ(br2(), old_register);
  }
}

TEST_F(CountItFaults, StoreFilesThatCannotBeUsed) {
  const std::string br1_path = store_path(".BR1"), br2_path = store_path(".BR2");
  const std::string heading = "ERROR opening date files (" + br1_path + "/" + br2_path + ") !\n";
  const struct {
    const char* what;
    std::function<void()> damage;
    std::string reason;  // the second line
  } cases[] = {
      {"per-day file is a directory", [&] { fs::create_directory(br1_path); },
       br1_path + ": Is a directory"},
      {"register is read-only",
       [&] {
         sandbox_.write_file(br2_path, std::string(12, 'S'));
         make_read_only(br2_path);
       },
       br2_path + ": the file is read-only"},
  };
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& path : {br1_path, br2_path}) {
      std::error_code ignored;
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(path, ignored);
    }
    c.damage();
    const RunResult result = run({kPacket, "/C"});
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("Opening date data files...\nDate store: MYBBS.BR1, MYBBS.BR2 and "
                              "MYBBS.BR3 in " +
                              sandbox_.program_dir() + "/\n" + heading + c.reason +
                              "\nRemoving temporary directory...\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("BBS name"), std::string::npos) << result.out;
  }
  EXPECT_EQ(sandbox_.read_file(br2_path), std::string(12, 'S'));
}

TEST_F(CountItFaults, DamagedStoreFiles) {
  // Trailing bytes in both files, a day stored twice, day numbers the
  // calendar cannot show, and a count at the top of its 16-bit field.
  const std::string damaged_days =
      dated_record(32767, 2026, 12, 20) + dated_record(2, 2026, 12, 21) + day_number_record(4, 0) +
      dated_record(5, 2026, 12, 21) + day_number_record(1, -1) + "\x01\x02";
  const std::string damaged_register = std::string(12, 'S') + "\x07";
  sandbox_.write_file(store_path(".BR1"), damaged_days);
  sandbox_.write_file(store_path(".BR2"), damaged_register);
  sandbox_.make_packet(packet_of({"12-20-26", "12-21-26", "12-22-26"}), kPacket);

  const RunResult result = run({kPacket, "/C", "!log"}, "A \x1b");
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string br1_path = store_path(".BR1"), br2_path = store_path(".BR2");
  EXPECT_NE(result.out.find(
                "Reading date datas...5 dates logged already, 1 QWK-s processed so far.\n"
                "Warning: " +
                br1_path +
                " has 2 bytes after its last whole record; they are not used, and the file as "
                "it is now is kept as " +
                br1_path +
                ".bak when it is rewritten.\n"
                "Warning: " +
                br2_path +
                " has 1 bytes after its last whole record; they are not used, and the file as "
                "it is now is kept as " +
                br2_path + ".bak when it is rewritten.\n"),
            std::string::npos)
      << result.out;
  // The run counts 32,768 on the 20th; the twice-stored 21st gets its
  // message on its first record. Day 0 lies far before the calendar's
  // range and -1 sorts last (the order is by unsigned day number).
  const std::string log = sandbox_.read_file("LOG");
  const size_t list = log.find("Number of letters written on each day:\n");
  ASSERT_NE(list, std::string::npos) << log;
  const std::vector<std::string> lines = lines_of(log.substr(list));
  ASSERT_EQ(lines.size(), 8u) << log;
  EXPECT_EQ(lines[1].substr(lines[1].find(':')), ":   4 ");
  EXPECT_EQ(lines[2], "2026.12.20 : 32768 " + std::string(60, '*'));
  EXPECT_EQ(lines[3], "2026.12.21 :   3 ");
  EXPECT_EQ(lines[4], "2026.12.21 :   5 ");
  EXPECT_EQ(lines[5], "2026.12.22 :   1 ");
  EXPECT_EQ(lines[6].substr(lines[6].find(':')), ":   1 ");
  EXPECT_EQ(lines[7], "[Total: 6 days logged]      ");

  // Written in the list's order, the count held at 32,767, whole records
  // only; what the files were is kept beside them.
  EXPECT_EQ(br1(), day_number_record(4, 0) + dated_record(32767, 2026, 12, 20) +
                       dated_record(3, 2026, 12, 21) + dated_record(5, 2026, 12, 21) +
                       dated_record(1, 2026, 12, 22) + day_number_record(1, -1));
  EXPECT_EQ(sandbox_.read_file(br1_path + ".bak"), damaged_days);
  EXPECT_EQ(br2().substr(0, 12), std::string(12, 'S'));
  EXPECT_EQ(br2().size(), 24u);
  EXPECT_EQ(sandbox_.read_file(br2_path + ".bak"), damaged_register);

  // The next run finds whole files and says nothing of trailing bytes.
  const RunResult next = run({kPacket, "/C!"});
  EXPECT_EQ(next.out.find("Warning: "), std::string::npos) << next.out;
}

// The file of counted messages is trusted with years of counts: one that
// fails its checks is never used or overwritten. /C stops before it counts
// anything, naming the file and what to do; /C!, which counts nothing,
// warns and goes on.
TEST_F(CountItFaults, ADamagedFileOfCountedMessagesStopsTheCount) {
  tools::PacketPlan plan = packet_of({"12-20-26", "12-21-26"});
  plan.conferences[0].messages[0].number = "7";
  plan.conferences[0].messages[1].number = "8";
  sandbox_.make_packet(plan, kPacket);
  ASSERT_EQ(run({kPacket, "/C"}).status, 0);
  const std::string good = sandbox_.read_file(store_path(".BR3"));
  ASSERT_GT(good.size(), 16u);
  const std::string days = br1(), stamps = br2();
  fs::create_directory(sandbox_.path("again"));
  plan.conferences[0].write_index = false;  // the same messages, another packet
  sandbox_.make_packet(plan, "again/MYBBS.QWK");

  const auto flipped = [&](size_t at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"a foreign file", "7 and 8 were counted\n", "it is no file of counted messages of Brental"},
      {"a later version", flipped(9), "it is of version 16385, which this Brental does not read"},
      {"a byte flipped in a group", flipped(good.size() - 1), "its checksum does not match"},
      {"cut short", good.substr(0, good.size() - 3), "its checksum does not match"},
  };
  const std::string path = store_path(".BR3");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox_.write_file(path, c.bytes);
    const RunResult counted = run({"again/MYBBS.QWK", "/C"});
    EXPECT_EQ(counted.status, 1) << counted.out;
    EXPECT_NE(counted.out.find("ERROR: " + path + ", the messages counted before, is damaged (" +
                               c.problem +
                               ") ! Nothing was counted and the date store was not changed. Move "
                               "the file away to count without it: messages counted before may "
                               "then be counted again.\n"),
              std::string::npos)
        << counted.out;
    EXPECT_EQ(counted.out.find("BBS name"), std::string::npos) << counted.out;
    const RunResult shown = run({"again/MYBBS.QWK", "/C!"});
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(shown.out.find("Warning: " + path + " is damaged (" + c.problem +
                             "); it is not used, and not changed.\n"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(sandbox_.read_file(path), c.bytes);
    EXPECT_EQ(br1(), days);
    EXPECT_EQ(br2(), stamps);
  }
}

TEST_F(CountItFaults, AllCountsZeroDrawNoBars) {
  sandbox_.write_file(store_path(".BR1"),
                      dated_record(0, 2026, 12, 20) + dated_record(0, 2026, 12, 21));
  sandbox_.make_packet(packet_of({"12-20-26"}), kPacket);
  const RunResult result = run({kPacket, "/C!", "!log"}, "A \x1b");
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string log = sandbox_.read_file("LOG");
  EXPECT_NE(log.find("Number of letters written on each day:\n"
                     "2026.12.20 :   0 \n"
                     "2026.12.21 :   0 \n"
                     "[Total: 2 days logged]      \n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace brental::testing
