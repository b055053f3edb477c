// The options after the packet argument: their confirmation lines, the list
// and log files they create (names, failures, what the log receives), the
// /S cut-off date and quick-quit mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPacket = "TEST.QWK";
const std::string kDashes(75, '-');

std::string describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "[" + argument + "] ";
  return text;
}

// The banner's lines, then the given lines, then the rest of a plain run.
std::vector<std::string> with_lines_after_banner(const std::vector<std::string>& plain_run,
                                                 const std::vector<std::string>& inserted) {
  std::vector<std::string> lines(plain_run.begin(), plain_run.begin() + kBannerLines);
  lines.insert(lines.end(), inserted.begin(), inserted.end());
  lines.insert(lines.end(), plain_run.begin() + kBannerLines, plain_run.end());
  return lines;
}

// Every file and directory below the work directory, by relative path.
std::set<std::string> files_in(const Sandbox& sandbox) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(sandbox.work_dir())) {
    names.insert(fs::relative(entry.path(), sandbox.work_dir()).string());
  }
  return names;
}

std::vector<std::string> with_packet(const std::vector<std::string>& options) {
  std::vector<std::string> arguments{kPacket};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return arguments;
}

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.make_packet(one_message_packet("Brental Sample BBS", "06-01-94"), kPacket);
    const RunResult plain = sandbox_.run({kPacket});
    ASSERT_EQ(plain.status, 0) << plain.out;
    plain_run_ = lines_of(plain.out);
    ASSERT_GT(plain_run_.size(), kBannerLines);
  }

  Sandbox sandbox_;
  std::vector<std::string> plain_run_;  // the run without options
};

TEST_F(Options, ConfirmationLines) {
  const std::string cut_off = "Will count only letters written after ";
  auto ignored_no_option = [](const std::string& argument) {
    return "Ignoring '" + argument +
           "': not an option (@, ! or /). Quote wildcards: brental '*.QWK' /Q";
  };
  // The line after the option's own one when the text names no real day.
  auto no_date = [](const std::string& text, const std::string& day) {
    return "Warning: '" + text + "' is no valid date; the run counts from " + day;
  };
  auto ignored_beyond_two = [](const std::string& argument) {
    return "Ignoring '" + argument +
           "': only two options are read. Quote wildcards: brental '*.QWK' /Q";
  };
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> shown;  // between the banner and the packet
  } cases[] = {
      {{"/bw"}, {"BlueWave mode on"}},
      {{"/BW"}, {"BlueWave mode on"}},
      {{"/bWx"}, {"BlueWave mode on"}},      // only the third character counts
      {{"\t /BW  "}, {"BlueWave mode on"}},  // blanks and tabs around are tidied away
      {{"/s94/5/3"}, {cut_off + "1994.05.03"}},
      {{"/S1994-05-03"}, {cut_off + "1994.05.03"}},
      {{"/S94-5/3"}, {cut_off + "1994.05.03"}},
      {{"/S-94--05//03-17"}, {cut_off + "1994.05.03"}},  // separators skipped, fourth field ignored
      {{"/S 94- 5- 3"}, {cut_off + "1994.05.03"}},       // blanks before numbers
      {{"/S+94-+5-3x"}, {cut_off + "1994.05.03"}},       // signs; digits up to a non-digit
      {{"/S94"},
       {cut_off + "1993.11.30", no_date("94", "1993.11.30")}},  // month 0, day 0 roll back
      {{"/S94,05,03"},
       {cut_off + "1993.11.30",
        no_date("94 05 03", "1993.11.30")}},         // commas become blanks: one field
      {{"/S05-01-02"}, {cut_off + "2005.01.02"}},    // 0 to 80: this century
      {{"/S80-01-02"}, {cut_off + "2080.01.02"}},    //
      {{"/S81-01-02"}, {cut_off + "1981.01.02"}},    // other years below 1000: 1900 is added
      {{"/S105-01-02"}, {cut_off + "2005.01.02"}},   //
      {{"/S2026-12-22"}, {cut_off + "2026.12.22"}},  // four digits stand as written
      {{"/S00-02-29"}, {cut_off + "2000.02.29"}},    // 2000 is a leap year
      {{"/S1900-02-29"}, {cut_off + "1900.02.29"}},  // and so is 1900 for this calendar
      {{"/Sxx"},
       {cut_off + "1999.11.30",
        no_date("xx", "1999.11.30")}},  // no digits: year 2000, month 0, day 0
      {{"/S2000-2-30"}, {cut_off + "2000.03.01", no_date("2000-2-30", "2000.03.01")}},
      {{"/S1994-13-1"}, {cut_off + "1995.01.01", no_date("1994-13-1", "1995.01.01")}},
      {{"/S26-13-45"}, {cut_off + "2027.02.14", no_date("26-13-45", "2027.02.14")}},
      {{"/Sfoo"}, {cut_off + "1999.11.30", no_date("foo", "1999.11.30")}},
      {{"/S94-x-3"},
       {cut_off + "1993.12.03", no_date("94-x-3", "1993.12.03")}},  // a field without a digit
      {{"/S94-05-03", "/S95-06-07"}, {cut_off + "1994.05.03", cut_off + "1995.06.07"}},
      {{"/BW", "/s1994/5/3"}, {"BlueWave mode on", cut_off + "1994.05.03"}},
      // Nothing at all.
      {{"/"}, {}},
      {{"/X"}, {}},
      {{"/B"}, {}},
      {{"/BX"}, {}},
      {{"/S"}, {}},
      {{"/S  "}, {}},  // the blanks are tidied away first
      {{"/S", "/B"}, {}},
      // No option: ignored, and said so.
      {{"x"}, {ignored_no_option("x")}},
      {{"Q"}, {ignored_no_option("Q")}},
      {{"-Q"}, {ignored_no_option("-Q")}},
      // A long option after the packet: where it belongs.
      {{"--html", "x.html"},
       {"Ignoring '--html': long options come before the packet: brental --html FILE " +
            std::string(kPacket),
        ignored_no_option("x.html")}},
      {{"--version"},
       {"Ignoring '--version': long options come before the packet: brental --version " +
        std::string(kPacket)}},
      {{""}, {ignored_no_option("")}},
      // Only argv[2] and argv[3] are read; the rest is said to be ignored.
      {{"/BW", "/S94-05-03", "/Q"},
       {"BlueWave mode on", cut_off + "1994.05.03", ignored_beyond_two("/Q")}},
      {{"/X", "/Y", "@list", "!log"}, {ignored_beyond_two("@list"), ignored_beyond_two("!log")}},
  };
  const std::set<std::string> packet_only = files_in(sandbox_);
  for (const Case& c : cases) {
    const RunResult run = sandbox_.run(with_packet(c.options));
    EXPECT_EQ(run.status, 0) << describe(c.options) << "\n" << run.out;
    EXPECT_EQ(run.out, joined(with_lines_after_banner(plain_run_, c.shown))) << describe(c.options);
    EXPECT_EQ(files_in(sandbox_), packet_only) << describe(c.options);
  }
}

TEST_F(Options, QuotesInOptionsFollowTheConfiguration) {
  struct Case {
    const char* quote_line;  // the configuration's third value
    const char* shown;
  } cases[] = {
      // Blanks in place of the quotes: the fields read as numbers.
      {"YES", "Will count only letters written after 1994.05.03"},
      // A quote before the year makes it no number: year 0, that is 2000.
      {"no", "Will count only letters written after 2000.05.03"},
  };
  for (const Case& c : cases) {
    sandbox_.write_config(std::string("unzip -o -qq [ARCHNAME] -d [TOPATH]\n[MSG-NUM]\n") +
                          c.quote_line + "\n");
    const RunResult run = sandbox_.run({kPacket, "/S\"94-05-03\""});
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GT(lines.size(), kBannerLines) << c.quote_line << "\n" << run.out;
    EXPECT_EQ(lines[kBannerLines], c.shown) << c.quote_line << "\n" << run.out;
  }
}

TEST_F(Options, CountItModeIsConfirmed) {
  for (const char* option : {"/C", "/c", "/C1-5", "/C!"}) {
    const RunResult run = sandbox_.run({kPacket, option});
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GT(lines.size(), kBannerLines) << option;
    EXPECT_EQ(lines[kBannerLines], "Count-it mode on") << option << "\n" << run.out;
  }
}

TEST_F(Options, QuickQuitShowsNoMenu) {
  // Everything up to the last progress line, then the removal.
  const auto last_progress = std::find_if(
      plain_run_.rbegin(), plain_run_.rend(),
      [](const std::string& line) { return line.rfind("Processing conference", 0) == 0; });
  ASSERT_NE(last_progress, plain_run_.rend());
  std::vector<std::string> expected(plain_run_.begin(), last_progress.base());
  expected.insert(expected.begin() + kBannerLines, "Quick-quit mode on");
  expected.push_back("Removing temporary directory...");

  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> also_shown;  // after the quick-quit line
  } cases[] = {
      {{"/Q"}, {}},     {{"/q"}, {}},
      {{"/QUIET"}, {}},  // only the second character counts
      {{"  /Q  "}, {}}, {{"/Q", "/BW"}, {"BlueWave mode on"}},
  };
  for (const Case& c : cases) {
    // Keys that would show a report if a menu were shown.
    const RunResult run = sandbox_.run(with_packet(c.options), "1 \x1b");
    EXPECT_EQ(run.status, 0) << describe(c.options) << "\n" << run.out;
    std::vector<std::string> lines = expected;
    lines.insert(lines.begin() + kBannerLines + 1, c.also_shown.begin(), c.also_shown.end());
    EXPECT_EQ(run.out, joined(lines)) << describe(c.options);
    EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK")) << describe(c.options);
  }
}

TEST_F(Options, TheSecondCutOffDateWins) {
  const std::string none_left = "Sorry, but due to date/area filters";
  // The message is dated 1 June 1994.
  const RunResult later_second = sandbox_.run({kPacket, "/S94-05-03", "/S94-07-01"}, "4 \x1b");
  EXPECT_NE(later_second.out.find("Will count only letters written after 1994.05.03\n"
                                  "Will count only letters written after 1994.07.01\n"),
            std::string::npos)
      << later_second.out;
  EXPECT_NE(later_second.out.find(none_left), std::string::npos) << later_second.out;

  const RunResult earlier_second = sandbox_.run({kPacket, "/S94-07-01", "/S94-05-03"}, "4 \x1b");
  EXPECT_EQ(earlier_second.out.find(none_left), std::string::npos) << earlier_second.out;
  EXPECT_NE(earlier_second.out.find("[Total: 1 persons]      "), std::string::npos)
      << earlier_second.out;
}

TEST_F(Options, ListAndLogFileNames) {
  fs::create_directory(sandbox_.path("sub"));
  fs::create_directory(sandbox_.path("Sub2"));
  const std::string list = " for list output...";
  const std::string log = " for log output...";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> shown;    // between the banner and the packet
    std::vector<std::string> created;  // every new file
    std::vector<std::string> empty;    // those of them that must stay empty
    std::string log_file;              // the one that receives the log
  } cases[] = {
      {{"@list"}, {"Opening file LIST" + list}, {"LIST"}, {}, ""},
      {{"@MyList.txt"}, {"Opening file MYLIST.TXT" + list}, {"MYLIST.TXT"}, {}, ""},
      // Only the last path component is upper-cased.
      {{"@sub/list"}, {"Opening file sub/LIST" + list}, {"sub/LIST"}, {}, ""},
      {{"@Sub2/Mixed.Lst"}, {"Opening file Sub2/MIXED.LST" + list}, {"Sub2/MIXED.LST"}, {}, ""},
      {{"@list  "}, {"Opening file LIST" + list}, {"LIST"}, {}, ""},
      {{"@a,b"}, {"Opening file A B" + list}, {"A B"}, {}, ""},
      {{"!log"}, {"Opening file LOG" + log}, {"LOG"}, {}, "LOG"},
      {{"!sub/log"}, {"Opening file sub/LOG" + log}, {"sub/LOG"}, {}, "sub/LOG"},
      // The rest after '@' is tested for '!' again.
      {{"@!name"},
       {"Opening file !NAME" + list, "Opening file NAME" + log},
       {"!NAME", "NAME"},
       {},
       "NAME"},
      {{"@list", "!log"},
       {"Opening file LIST" + list, "Opening file LOG" + log},
       {"LIST", "LOG"},
       {},
       "LOG"},
      // Two of a kind: both are created, the second one is used.
      {{"@a", "@b"}, {"Opening file A" + list, "Opening file B" + list}, {"A", "B"}, {"A"}, ""},
      {{"!one", "!two"},
       {"Opening file ONE" + log, "Opening file TWO" + log},
       {"ONE", "TWO"},
       {"ONE"},
       "TWO"},
  };
  const std::set<std::string> before = files_in(sandbox_);
  for (const Case& c : cases) {
    const RunResult run = sandbox_.run(with_packet(c.options));
    EXPECT_EQ(run.status, 0) << describe(c.options) << "\n" << run.out;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GE(lines.size(), kBannerLines + c.shown.size()) << describe(c.options);
    EXPECT_EQ(joined(std::vector<std::string>(
                  lines.begin() + kBannerLines,
                  lines.begin() + kBannerLines + static_cast<std::ptrdiff_t>(c.shown.size()))),
              joined(c.shown))
        << describe(c.options) << "\n"
        << run.out;
    std::set<std::string> expected = before;
    expected.insert(c.created.begin(), c.created.end());
    EXPECT_EQ(files_in(sandbox_), expected) << describe(c.options);
    for (const std::string& file : c.empty) {
      EXPECT_EQ(sandbox_.read_file(file), "") << describe(c.options) << " " << file;
    }
    if (!c.log_file.empty()) {
      EXPECT_NE(sandbox_.read_file(c.log_file).find("BBS name     : Brental Sample BBS \n"),
                std::string::npos)
          << describe(c.options) << " " << c.log_file;
    }
    for (const std::string& file : c.created) fs::remove(sandbox_.path(file));
  }
}

TEST_F(Options, ExistingFilesAreEmptied) {
  sandbox_.write_file("LIST", "old list\n");
  sandbox_.write_file("LOG", "old log\n");
  const RunResult run = sandbox_.run({kPacket, "@list", "!log"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sandbox_.read_file("LIST").find("old"), std::string::npos);
  EXPECT_EQ(sandbox_.read_file("LOG").find("old"), std::string::npos);
  EXPECT_EQ(sandbox_.read_file("LOG").rfind("\n" + repeated("\u2500", 78) + "\n", 0), 0u)
      << sandbox_.read_file("LOG");
}

TEST_F(Options, FilesThatCannotBeCreated) {
  const std::string list = " for list output...";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> shown;  // everything after the banner
    std::vector<std::string> left;   // files created before the failure, left empty
  } cases[] = {
      // An empty name cannot be created.
      {{"@"}, {"ERROR creating file  (No such file or directory) !"}, {}},
      {{"!"}, {"ERROR creating file  (No such file or directory) !"}, {}},
      {{"@   "}, {"ERROR creating file  (No such file or directory) !"}, {}},
      {{"@!"},
       {"Opening file !" + list, "ERROR creating file  (No such file or directory) !"},
       {"!"}},
      // A directory that does not exist; the name is shown upper-cased.
      {{"@nodir/list"}, {"ERROR creating file nodir/LIST (No such file or directory) !"}, {}},
      {{"!nodir/log"}, {"ERROR creating file nodir/LOG (No such file or directory) !"}, {}},
      // What the first option created stays behind.
      {{"@list", "!nodir/log"},
       {"Opening file LIST" + list, "ERROR creating file nodir/LOG (No such file or directory) !"},
       {"LIST"}},
      {{"!log", "@nodir/x"},
       {"Opening file LOG for log output...",
        "ERROR creating file nodir/X (No such file or directory) !"},
       {"LOG"}},
      {{"/BW", "@"},
       {"BlueWave mode on", "ERROR creating file  (No such file or directory) !"},
       {}},
  };
  const std::set<std::string> before = files_in(sandbox_);
  for (const Case& c : cases) {
    const RunResult run = sandbox_.run(with_packet(c.options));
    EXPECT_EQ(run.status, 1) << describe(c.options) << "\n" << run.out;
    std::vector<std::string> expected(plain_run_.begin(), plain_run_.begin() + kBannerLines);
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    expected.push_back("Removing temporary directory...");
    EXPECT_EQ(run.out, joined(expected)) << describe(c.options);
    std::set<std::string> files = before;
    files.insert(c.left.begin(), c.left.end());
    EXPECT_EQ(files_in(sandbox_), files) << describe(c.options);
    for (const std::string& file : c.left) {
      EXPECT_EQ(sandbox_.read_file(file), "") << describe(c.options) << " " << file;
      fs::remove(sandbox_.path(file));
    }
  }
}

TEST_F(Options, APacketOrTheConfigurationIsNeverEmptied) {
  sandbox_.make_packet(one_message_packet("First BBS"), "T1.QWK");
  sandbox_.make_packet(one_message_packet("Second BBS"), "T2.QWK");
  fs::create_directory(sandbox_.path("sub"));
  sandbox_.make_packet(one_message_packet("Sub BBS"), "sub/P.QWK");
  fs::create_hard_link(sandbox_.path("T1.QWK"), sandbox_.path("HARD.LNK"));
  fs::create_symlink("T1.QWK", sandbox_.path("ALIAS"));
  const std::string config = sandbox_.program_dir() + "/BRENTAL.CFG";
  const std::string store = sandbox_.program_dir() + "/T1.BR1";
  sandbox_.write_file(store, std::string("\x01\x00\x10\x8E\x25\x00", 6));
  const std::string list = " for list output...";
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> shown;  // everything after the banner
    std::vector<std::string> left;   // files created before the refusal, left empty
  } cases[] = {
      // The name upper-cased is the packet's own.
      {{"T1.QWK", "!t1.qwk"}, {"ERROR: will not write T1.QWK: it is the packet file T1.QWK !"}, {}},
      {{"t1.qwk", "@t1.qwk"}, {"ERROR: will not write T1.QWK: it is the packet file T1.QWK !"}, {}},
      // Any packet the argument matched, by another path, in a directory.
      {{"T*.QWK", "@./t2.qwk"},
       {"ERROR: will not write ./T2.QWK: it is the packet file T2.QWK !"},
       {}},
      {{"sub/p.qwk", "!sub/p.qwk"},
       {"ERROR: will not write sub/P.QWK: it is the packet file sub/P.QWK !"},
       {}},
      // Another name of the same file: a hard link, a symbolic link.
      {{"T1.QWK", "@hard.lnk"},
       {"ERROR: will not write HARD.LNK: it is the packet file T1.QWK !"},
       {}},
      {{"T1.QWK", "!alias"}, {"ERROR: will not write ALIAS: it is the packet file T1.QWK !"}, {}},
      // The configuration file beside the program.
      {{"T1.QWK", "!" + sandbox_.program_dir() + "/brental.cfg"},
       {"ERROR: will not write " + config + ": it is the configuration file " + config + " !"},
       {}},
      // The date store of the packet's name, whether or not /C is given.
      {{"T1.QWK", "!" + sandbox_.program_dir() + "/t1.br1"},
       {"ERROR: will not write " + store + ": it is the date store file " + store + " !"},
       {}},
      // What the first option created stays behind.
      {{"T1.QWK", "@list", "!t1.qwk"},
       {"Opening file LIST" + list, "ERROR: will not write T1.QWK: it is the packet file T1.QWK !"},
       {"LIST"}},
      {{"T1.QWK", "@!t1.qwk"},
       {"Opening file !T1.QWK" + list,
        "ERROR: will not write T1.QWK: it is the packet file T1.QWK !"},
       {"!T1.QWK"}},
  };
  const std::set<std::string> before = files_in(sandbox_);
  std::map<std::string, std::string> kept;
  for (const std::string& file :
       {std::string("T1.QWK"), std::string("T2.QWK"), std::string("sub/P.QWK"), config, store}) {
    kept[file] = sandbox_.read_file(file);
  }
  for (const Case& c : cases) {
    const RunResult run = sandbox_.run(c.arguments);
    EXPECT_EQ(run.status, 1) << describe(c.arguments) << "\n" << run.out;
    std::vector<std::string> expected(plain_run_.begin(), plain_run_.begin() + kBannerLines);
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    expected.push_back("Removing temporary directory...");
    EXPECT_EQ(run.out, joined(expected)) << describe(c.arguments);
    for (const auto& [file, bytes] : kept) {
      EXPECT_EQ(sandbox_.read_file(file), bytes) << describe(c.arguments) << " " << file;
    }
    std::set<std::string> files = before;
    files.insert(c.left.begin(), c.left.end());
    EXPECT_EQ(files_in(sandbox_), files) << describe(c.arguments);
    for (const std::string& file : c.left) {
      EXPECT_EQ(sandbox_.read_file(file), "") << describe(c.arguments) << " " << file;
      fs::remove(sandbox_.path(file));
    }
  }

  // A file of the same name that is another file is emptied as any other.
  sandbox_.write_file("sub/T1.QWK", "old list\n");
  const RunResult run = sandbox_.run({"T1.QWK", "@sub/t1.qwk"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sandbox_.read_file("sub/T1.QWK").find("old"), std::string::npos);
  EXPECT_EQ(sandbox_.read_file("T1.QWK"), kept["T1.QWK"]);
}

TEST_F(Options, CreationFailureRemovesTheScratchDirectory) {
  // A scratch directory left over by an earlier run that was stopped.
  fs::create_directory(sandbox_.path("TEMPDIR.QWK"));
  sandbox_.write_file("TEMPDIR.QWK/MESSAGES.DAT", "left over");
  const RunResult run = sandbox_.run({kPacket, "@nodir/list"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_FALSE(sandbox_.exists("TEMPDIR.QWK")) << run.out;
}

TEST_F(Options, ReadOnlyAfterThePacketAndTheConfigurationWereFound) {
  struct Case {
    const char* what;
    std::string config;  // empty: no configuration file
    std::string packet;
    std::string error;
  } cases[] = {
      {"no packet", kUnzipConfig, "MISSING.QWK", "ERROR: File 'MISSING.QWK' not found !"},
      {"no configuration", "", kPacket,
       "ERROR: Config file, BRENTAL.CFG not found/could not be opened !"},
      {"no archiver", "nosuchzip [ARCHNAME] [TOPATH]\n", kPacket,
       "ERROR: Archiver specified in config file not found !"},
  };
  for (const Case& c : cases) {
    if (c.config.empty()) {
      fs::remove(sandbox_.program_dir() + "/BRENTAL.CFG");
    } else {
      sandbox_.write_config(c.config);
    }
    const RunResult run = sandbox_.run({c.packet, "@list", "/S94-05-03"});
    EXPECT_EQ(run.status, 1) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find(c.error), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_EQ(run.out.find("Opening file"), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_EQ(run.out.find("Will count"), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_FALSE(sandbox_.exists("LIST")) << c.what;
  }
}

TEST_F(Options, ALogFileIsNeverTakenForAPacket) {
  // The packets are listed before the options create their files.
  const RunResult run = sandbox_.run({"*.QWK", "!out.qwk", "@list.qwk"});
  EXPECT_EQ(run.status, 0) << run.out;
  size_t headers = 0;
  for (size_t at = run.out.find("BBS name     :"); at != std::string::npos;
       at = run.out.find("BBS name     :", at + 1)) {
    ++headers;
  }
  EXPECT_EQ(headers, 1u) << run.out;
  EXPECT_TRUE(sandbox_.exists("OUT.QWK"));
  EXPECT_TRUE(sandbox_.exists("LIST.QWK"));
}

TEST(LogFile, HoldsTheReportsOnly) {
  tools::PacketPlan plan;
  plan.bbs_name = "Caf\x82 BBS";
  tools::ConferencePlan main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  main_board.messages = {
      message("12-22-99", "10:15", "Ren\x82", "All", "Hello"),
      message("12-22-99", "10:45", "Tom~Tom", "Ren\x82", "Re: Hello"),
      message("12-23-99", "23:05", "ren\x82", "All", "Lunch"),
      message("06-01-94", "08:00", "Old Timer", "All", "Ancient"),  // before the cut-off
      message("12-24-99", "03:30", "Alice", "Bob", "Lunch"),
  };
  plan.conferences.push_back(main_board);
  Sandbox sandbox;
  sandbox.make_packet(plan, kPacket);
  const RunResult run = sandbox.run({kPacket, "!log", "/S95-01-01"}, "1 3 4 5 6 \x1b");
  ASSERT_EQ(run.status, 0) << run.out;

  // Five messages read, four counted: two at 10, one at 23, one at 3.
  std::vector<std::string> expected = {
      "",
      repeated("\xC4", 78),
      "BBS name     : Caf\x82 BBS ",
      "City & state : Budapest, Hungary ",
      "Phone number : +36-1-555-0199 ",
      "Sysop        : Sam Sysop ",
      "Time & date  : 12-22-26,16:04:05 ",
      "User name    : PAT READER ",
      repeated("\xC4", 78),
      "Write Graph :",
      kDashes,
  };
  // Hours 3 and 23 hold one message, 10 two: the busiest.
  const std::vector<std::string> hours = {
      "00-01h   0,  0% :",
      "01-02h   0,  0% :",
      "02-03h   0,  0% :",
      "03-04h   1, 20% :" + stars(30),
      "04-05h   0,  0% :",
      "05-06h   0,  0% :",
      "06-07h   0,  0% :",
      "07-08h   0,  0% :",
      "08-09h   0,  0% :",
      "09-10h   0,  0% :",
      "10-11h   2, 40% :" + stars(60),
      "11-12h   0,  0% :",
      "12-13h   0,  0% :",
      "13-14h   0,  0% :",
      "14-15h   0,  0% :",
      "15-16h   0,  0% :",
      "16-17h   0,  0% :",
      "17-18h   0,  0% :",
      "18-19h   0,  0% :",
      "19-20h   0,  0% :",
      "20-21h   0,  0% :",
      "21-22h   0,  0% :",
      "22-23h   0,  0% :",
      "23-00h   1, 20% :" + stars(30),
  };
  expected.insert(expected.end(), hours.begin(), hours.end());
  const std::vector<std::string> rest = {
      "",
      "6-hour Write Graph :",
      kDashes,
      "00-06h    1, 20% :" + stars(30),
      "06-12h    2, 40% :" + stars(60),
      "12-18h    0,  0% :",
      "18-24h    1, 20% :" + stars(30),
      kDashes,
      "Total: 5 messages",
      "",
      "Top mail senders (in descending order):",
      "Ren\x82                        2  40% : " + stars(40),
      "Alice                       1  20% : " + stars(20),
      "Tom~Tom                     1  20% : " + stars(20),
      "[Total: 3 persons]      ",
      "Top subjects (in descending order):",
      "Hello                       2  40% : " + stars(40),
      "Lunch                       2  40% : " + stars(40),
      "[Total: 2 subjects]      ",
      "Top receivers (in descending order):",
      "All                         2  40% : " + stars(40),
      "Bob                         1  20% : " + stars(20),
      "Ren\x82                        1  20% : " + stars(20),
      "[Total: 3 persons]      ",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  const std::string log = sandbox.read_file("LOG");
  EXPECT_EQ(log, utf8_of_cp437(joined(expected)));
  // What the screen alone shows.
  for (const char* screen_only :
       {"\r", "Press any key", "Logging is on.", "Opening file", "Will count",
        "Processing conference", "ESC - quit", "Removing temporary directory"}) {
    EXPECT_EQ(log.find(screen_only), std::string::npos) << screen_only;
  }
  // The screen holds the same report lines.
  EXPECT_NE(run.out.find(utf8_of_cp437("Ren\x82                        2  40% : " + stars(40))),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace brental::testing
