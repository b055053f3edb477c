// Start-up, the command line's packet argument, the configuration and the
// archiver lookup, the packet loop over wildcards, and the menu keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: <QWK-file> [@listfile] [!logfile] [/Q] [/C[from#-to#] | /C!]\n"
    "                  [/SYY-MM-DD | /SYY/MM/DD] [/BW]\n"
    "Run 'brental --help' for the options.\n";

TEST(Startup, NoArgumentShowsBannerAndUsage) {
  Sandbox sandbox;
  fs::remove(sandbox.program_dir() + "/BRENTAL.CFG");  // never looked at
  const RunResult run = sandbox.run({});
  EXPECT_EQ(run.status, 1);
  const std::string banner = "\u250C" + [] {
    std::string s;
    for (int i = 0; i < 35; ++i) s += "\u2500";
    return s;
  }() + "\u2510\n";
  EXPECT_EQ(run.out.rfind(banner, 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\u2502 Brental 1.0 - QWK mail statistics \u2502\n"), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - std::string(kUsage).size()), kUsage);
}

// Long options before the packet argument, as Linux tools take them.
TEST(Startup, LongOptions) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  struct Case {
    const char* comment;
    std::vector<std::string> arguments;
    int status;
    std::string shown;  // a line the output holds
    bool banner;
  } cases[] = {
      {"help", {"--help"}, 0, "       brental --help | --version\n", false},
      {"version", {"--version"}, 0, "Brental 1.0\n", false},
      {"-h is --help", {"-h"}, 0, "       brental --help | --version\n", false},
      {"-V is --version", {"-V"}, 0, "Brental 1.0\n", false},
      {"-h before a packet", {"-h", "MYBBS.QWK"}, 0, "  --html FILE", false},
      {"help before a packet", {"--help", "MYBBS.QWK"}, 0, "  --html FILE", false},
      {"an unknown one",
       {"--colour", "MYBBS.QWK"},
       1,
       "ERROR: Unknown option '--colour' (see 'brental --help').\nUsage: <QWK-file>",
       true},
      {"a value missing", {"--json"}, 1, "ERROR: Option '--json' needs a file name", true},
      {"a value empty", {"--html=", "MYBBS.QWK"}, 1, "Option '--html' needs a file name", true},
      {"-- ends them: the next is the packet",
       {"--", "--help"},
       1,
       "ERROR: File '--help' not found !",
       true},
      {"long options, then the command line as before",
       {"--json=J.JSON", "MYBBS.QWK", "/Q"},
       0,
       "Quick-quit mode on\n",
       true},
  };
  for (const Case& c : cases) {
    const RunResult run = sandbox.run(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.comment << "\n" << run.out;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << c.comment << "\n" << run.out;
    EXPECT_EQ(run.out.find("Brental 1.0 - QWK") != std::string::npos, c.banner) << c.comment;
  }
  // A file of that name is the packet argument, as it always was.
  sandbox.make_packet(one_message_packet("Dashed BBS"), "--help");
  const RunResult dashed = sandbox.run({"--help", "/Q"});
  EXPECT_EQ(dashed.status, 0) << dashed.out;
  EXPECT_NE(dashed.out.find("BBS name     : Dashed BBS \n"), std::string::npos) << dashed.out;
  sandbox.make_packet(one_message_packet("Short BBS"), "-h");
  const RunResult short_dashed = sandbox.run({"-h", "/Q"});
  EXPECT_EQ(short_dashed.status, 0) << short_dashed.out;
  EXPECT_NE(short_dashed.out.find("BBS name     : Short BBS \n"), std::string::npos)
      << short_dashed.out;
}

TEST(Startup, UnmatchedPacketArgument) {
  Sandbox sandbox;
  fs::create_directory(sandbox.path("ADIR.QWK"));
  sandbox.write_file(".HIDDEN.QWK", "x");
  struct Case {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"MISSING.QWK"}, "MISSING.QWK"},
      {{"/Q", "X.QWK"}, "/Q"},     // an option first is taken as the packet
      {{"ADIR.QWK"}, "ADIR.QWK"},  // a directory is no packet
      {{"*.QWK"}, "*.QWK"},        // hidden files and directories do not match
  };
  for (const Case& c : cases) {
    const RunResult run = sandbox.run(c.arguments);
    EXPECT_EQ(run.status, 1) << c.shown;
    // A directory is there, so not "not found": one line says what it is.
    const std::string error = c.shown == "ADIR.QWK"
                                  ? "ERROR: ADIR.QWK is a directory, not a packet file; name the "
                                    "packets in it: brental 'ADIR.QWK/*.QWK'"
                                  : "ERROR: File '" + c.shown + "' not found !";
    EXPECT_EQ(after_banner(run.out), std::vector<std::string>{error}) << run.out;
  }
}

TEST(Startup, ConfigurationErrors) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const std::string config_error =
      "ERROR: Config file, BRENTAL.CFG not found/could not be opened !\n";
  const std::string archiver_error = "ERROR: Archiver specified in config file not found !\n";

  fs::remove(sandbox.program_dir() + "/BRENTAL.CFG");
  RunResult run = sandbox.run({"MYBBS.QWK"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(config_error), std::string::npos) << run.out;

  // A name that cannot be read as a file.
  fs::create_directory(sandbox.program_dir() + "/BRENTAL.CFG");
  run = sandbox.run({"MYBBS.QWK"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(config_error), std::string::npos) << run.out;
  fs::remove(sandbox.program_dir() + "/BRENTAL.CFG");

  // Only comments, blanks and empty lines: no archiver line at all.
  sandbox.write_config("; comment\n\n   \t\n;unzip\n");
  run = sandbox.run({"MYBBS.QWK"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(archiver_error), std::string::npos) << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

TEST(Startup, LongConfigurationLinesStayOneValueLine) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const std::string archiver = "unzip -o -qq [ARCHNAME] -d [TOPATH]";
  // The quote switch shows in the /S date: with quotes as blanks the date
  // reads as written, without it a quote before the year makes year 0.
  struct Case {
    const char* what;
    std::string config;
    std::string shown;
  } cases[] = {
      // The archiver line runs on to 300 characters; its rest would be the
      // second value if it were read as a line of its own.
      {"archiver line of 300 characters",
       archiver + std::string(254 - archiver.size(), ' ') + std::string(46, 'x') +
           "\n[MSG-NUM]\nYES\n",
       "Will count only letters written after 1994.05.03"},
      // A template of 300 characters whose rest holds YES: no third value.
      {"template of 300 characters",
       archiver + "\n[MSG-FROM]" + std::string(244, 'x') + "YES" + std::string(43, 'y') + "\nno\n",
       "Will count only letters written after 2000.05.03"},
  };
  for (const Case& c : cases) {
    sandbox.write_config(c.config);
    const RunResult run = sandbox.run({"MYBBS.QWK", "/S\"94-05-03\""});
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find("\n" + c.shown + "\n"), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find("BBS name     : Brental Sample BBS"), std::string::npos)
        << c.what << "\n"
        << run.out;
  }
}

TEST(Startup, ConfigurationFoundWhateverItsCase) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  fs::rename(sandbox.program_dir() + "/BRENTAL.CFG", sandbox.program_dir() + "/brental.cfg");
  const RunResult run = sandbox.run({"MYBBS.QWK"});
  EXPECT_EQ(run.status, 0) << run.out;
}

TEST(Startup, ArchiverLookup) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const std::string bin = sandbox.root() + "/tools";
  fs::create_directory(bin);
  // A wrapper that records that it ran, then unpacks with the real unzip.
  const std::string wrapper =
      "#!/bin/sh\necho ran >> " + sandbox.root() + "/ran\nexec " + "/usr/bin/unzip \"$@\"\n";
  sandbox.write_file(bin + "/myunzip", wrapper);
  fs::permissions(bin + "/myunzip", fs::perms::owner_all);
  sandbox.write_file(bin + "/noexec", wrapper);
  fs::permissions(bin + "/noexec", fs::perms::owner_read | fs::perms::owner_write);
  sandbox.write_file("localunzip", wrapper);  // in the current directory only
  fs::permissions(sandbox.path("localunzip"), fs::perms::owner_all);
  const std::map<std::string, std::string> path_env = {{"PATH", bin + ":/usr/bin:/bin"}};

  struct Case {
    std::string archiver;
    int status;
    std::string expected;  // in the output
    bool wrapper_runs;
  } cases[] = {
      {"myunzip", 0, "BBS name     : Brental Sample BBS", true},         // found along PATH
      {bin + "/myunzip", 0, "BBS name     : Brental Sample BBS", true},  // a path, as written
      {"./localunzip", 0, "BBS name     : Brental Sample BBS", true},    // relative path
      {"localunzip", 1, "ERROR: Archiver specified in config file not found !", false},
      {"nosuchzip", 1, "ERROR: Archiver specified in config file not found !", false},
      {bin, 1, "ERROR: Archiver specified in config file not found !", false},  // a directory
      {"myunzip.exe", 1, "ERROR: Archiver specified in config file not found !", false},
      {"noexec", 1, "ERROR: Archiver specified in config file is not executable: noexec", false},
      {bin + "/noexec", 1, "is not executable", false},
  };
  for (const Case& c : cases) {
    fs::remove(sandbox.root() + "/ran");
    sandbox.write_config(c.archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
    const RunResult run = sandbox.run({"MYBBS.QWK"}, "", path_env);
    EXPECT_EQ(run.status, c.status) << c.archiver << "\n" << run.out;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.archiver << "\n" << run.out;
    EXPECT_EQ(fs::exists(sandbox.root() + "/ran"), c.wrapper_runs) << c.archiver;
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << c.archiver;
  }
}

TEST(Startup, WildcardsMatchInNameOrderWhateverTheCase) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet("Third BBS"), "c.qwk");
  sandbox.make_packet(one_message_packet("First BBS"), "A.QWK");
  sandbox.make_packet(one_message_packet("Second BBS"), "B.Qwk");
  sandbox.write_file("NOTES.TXT", "not a packet");
  const RunResult run = sandbox.run({"*.qwk", "!LOG.TXT"});
  ASSERT_EQ(run.status, 0) << run.out;
  // Each header block named by its file on the screen, after its empty
  // line; the log keeps the blocks alone.
  const std::string separator = [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "\u2500";
    return s;
  }();
  EXPECT_NE(
      run.out.find("\nPacket file A.QWK (1 of 3)\n" + separator + "\nBBS name     : First BBS"),
      std::string::npos)
      << run.out;
  EXPECT_NE(
      run.out.find("\nPacket file c.qwk (3 of 3)\n" + separator + "\nBBS name     : Third BBS"),
      std::string::npos)
      << run.out;
  const std::string log = sandbox.read_file("LOG.TXT");
  EXPECT_EQ(log.find("Packet file"), std::string::npos) << log;
  EXPECT_EQ(count_of(log, "\n" + separator + "\nBBS name"), 3) << log;
  const size_t first = run.out.find("BBS name     : First BBS");
  const size_t second = run.out.find("BBS name     : Second BBS");
  const size_t third = run.out.find("BBS name     : Third BBS");
  ASSERT_NE(first, std::string::npos) << run.out;
  ASSERT_NE(second, std::string::npos) << run.out;
  ASSERT_NE(third, std::string::npos) << run.out;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(count_of(run.out, "Processing conference #0 [Main Board]...Done"), 3);
  // Each packet but the last is closed (and its scratch directory removed)
  // before the next is opened; the last one at the end.
  EXPECT_EQ(count_of(run.out, "Removing temporary directory..."), 3);
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));

  const RunResult single = sandbox.run({"b.qwk"});  // no wildcard, other case
  EXPECT_EQ(single.status, 0);
  EXPECT_NE(single.out.find("Second BBS"), std::string::npos) << single.out;
  EXPECT_EQ(single.out.find("Packet file"), std::string::npos) << single.out;
}

TEST(Startup, MenuKeys) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const std::string menu_top = "\u250C";
  struct Case {
    std::string keys;
    int menus;  // times the menu box is shown
  } cases[] = {
      {"", 1},                 // end of input counts as Escape
      {"\x1b", 1},             // Escape
      {"0C\r\n\x01x\x1b", 1},  // ignored without a sign
      {"a\n\x1b", 2},          // a works like A: the not-activated text
      {"b\n\x1b", 2},          // b works like B: the conversations
      {"7\x1b", 2},            // a report not built yet shows the menu again
  };
  for (const Case& c : cases) {
    const RunResult run = sandbox.run({"MYBBS.QWK"}, c.keys);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(count_of(run.out, "\u2502 ESC - quit                             \u2502"), c.menus)
        << "keys: " << c.keys << "\n"
        << run.out;
  }
  const RunResult a_key = sandbox.run({"MYBBS.QWK"}, "a\n");
  EXPECT_NE(a_key.out.find("Sorry, but QWK/date mode is not activated (look at option /C)\n"
                           "Press any key...\n"),
            std::string::npos)
      << a_key.out;
}

TEST(Startup, NormalRunEndsCleanly) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const RunResult run = sandbox.run({"MYBBS.QWK"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The menu box, then the removal, then the final line end.
  const std::string tail = "\u2518\nRemoving temporary directory...\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

// Every file under directory (links not followed) whose bytes hold text.
std::vector<std::string> files_holding(const std::string& directory, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

// The names in the program's and the work directory.
std::set<std::string> names_in(const Sandbox& sandbox) {
  std::set<std::string> names;
  for (const std::string& directory : {sandbox.program_dir(), sandbox.work_dir()}) {
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
      names.insert(entry.path().string());
    }
  }
  return names;
}

// A closed standard stream is never taken by a file the run opens: the
// store, its lock, the list and the scratch lock keep their own bytes. A
// closed output ends the run before it makes any file; a closed input
// reads as no keys.
TEST(Startup, ClosedStandardStreams) {
  const std::vector<std::vector<int>> closed_sets = {{0},    {1},    {2},      {0, 1},
                                                     {0, 2}, {1, 2}, {0, 1, 2}};
  const std::vector<std::vector<std::string>> commands = {{"SAMPLE.QWK", "/C", "/Q"},
                                                          {"SAMPLE.QWK", "@LIST", "/Q"}};
  const std::string closed_output_line =
      "brental: standard output is closed; nothing was done. Send it to a file or to /dev/null "
      "(> /dev/null).\n";
  for (const char* archiver : {"built-in\n", "unzip -o -qq [ARCHNAME] -d [TOPATH]\n"}) {
    for (const std::vector<int>& closed : closed_sets) {
      for (const std::vector<std::string>& command : commands) {
        std::string what = std::string(archiver) + "closed:";
        for (int fd : closed) what += " " + std::to_string(fd);
        for (const std::string& argument : command) what += " " + argument;
        SCOPED_TRACE(what);
        Sandbox sandbox;
        sandbox.write_config(std::string(archiver) + "[MSG-NUM] [MSG-FROM]\nno\n");
        sandbox.make_packet(one_message_packet(), "SAMPLE.QWK");
        const std::set<std::string> before = names_in(sandbox);
        const bool output_closed = std::count(closed.begin(), closed.end(), 1) > 0;
        const bool error_closed = std::count(closed.begin(), closed.end(), 2) > 0;
        const RunResult run = sandbox.run(command, "", {}, closed);
        for (const std::string& dir : {sandbox.work_dir(), sandbox.program_dir()}) {
          EXPECT_EQ(files_holding(dir, "QWK mail statistics"), std::vector<std::string>{});
          EXPECT_EQ(files_holding(dir, "mode on"), std::vector<std::string>{});
        }
        if (output_closed) {
          EXPECT_EQ(run.status, 1);
          EXPECT_EQ(run.err, error_closed ? "" : closed_output_line);
          EXPECT_EQ(names_in(sandbox), before);
        } else {
          EXPECT_EQ(run.status, 0) << run.out << run.err;
          EXPECT_NE(run.out.find("Quick-quit mode on\n"), std::string::npos) << run.out;
          EXPECT_EQ(run.err, "");
          EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK.LOCK"));
        }
      }
    }
  }
  // Without /Q the menu reads the closed input as Escape.
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "SAMPLE.QWK");
  const RunResult menu = sandbox.run({"SAMPLE.QWK"}, "", {}, {0});
  EXPECT_EQ(menu.status, 0) << menu.out;
  EXPECT_NE(menu.out.find("Removing temporary directory...\n"), std::string::npos) << menu.out;
}

}  // namespace
}  // namespace brental::testing
