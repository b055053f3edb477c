/*
 * Tests reading BRENTAL.CFG, finding the program's directory, and turning the archiver line into a
 * program to run. A line is cleaned first, then read_config assigns the value lines by their
 * order: archiver, list template, quote switch. resolve_archiver takes the Config from there and
 * splits the archiver line into a path and the rest, or throws FatalError with the text for the
 * screen. program_directory settles which directory counts for argv[0], and missing_config_help
 * explains the search when no file was found.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/env_posix.h"
#include "support/fake_places_env.h"
#include "tools/temp_dir.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

namespace fs = std::filesystem;
using tools::TempDir;

using PathEnv = testing::FakePlacesEnv;

// clean_config_line shortens the string in place and returns the index of the first character that
// is not blank. For two blanks, value and trailing blanks, that leaves the two blanks and value,
// and returns 2.
TEST(CleanConfigLine, CleansAndFindsTheFirstCharacter) {
  struct Case {
    std::string in, out;
    size_t first;
  } cases[] = {
      {"unzip -o\n", "unzip -o", 0},
      {"  value \t \n", "  value", 2},  // leading blanks stay part of the value
      {" \t \n", "", 0},                // nothing left
      {";comment\n", "", 0},            // a comment in the first column
      {"  ;not a comment\n", "  ;not a comment", 2},
      {"", "", 0},
  };
  for (auto& c : cases) {
    std::string line = c.in;
    const size_t first = clean_config_line(line);
    EXPECT_EQ(line, c.out) << "input: [" << c.in << "]";
    // With nothing left there is no first character, so the index returned then is not checked.
    if (!c.out.empty()) {
      EXPECT_EQ(first, c.first) << "input: [" << c.in << "]";
    }
  }
}

// The empty line, the blank one and the comment in the first column are skipped without using up a
// value. So the indented ;archiver line is value 1, [MSG-FROM] is value 2 and the line with yEs is
// value 3; the line after it changes none of the fields checked.
TEST(ReadConfig, ValueLinesAreCountedByContent) {
  TempDir dir;
  dir.write("BRENTAL.CFG",
            "\n   \n;comment\n  ;archiver line\r\n"
            "[MSG-FROM]\n\tyEs please\nignored\n");
  PosixEnv env;
  Config config;
  ASSERT_TRUE(read_config(env, dir.path() + "/brental", config));
  EXPECT_EQ(config.program_dir, dir.path() + "/");
  EXPECT_EQ(config.config_file, dir.path() + "/BRENTAL.CFG");
  EXPECT_EQ(config.archiver_line, "  ;archiver line");
  EXPECT_EQ(config.list_template, "[MSG-FROM]");
  EXPECT_TRUE(config.blank_quotes);
}

// The switch is on when the letters yes stand together anywhere in the line, in either case.
// EYESORE contains them after its first letter; Y E S does not, because of the blanks.
TEST(ReadConfig, QuoteSwitch) {
  struct Case {
    std::string third_line;
    bool blank_quotes;
  } cases[] = {{"YES", true}, {"yes", true}, {"EYESORE", true}, {"NO", false}, {"Y E S", false}};
  for (auto& c : cases) {
    TempDir dir;
    dir.write("BRENTAL.CFG", "unzip\ntemplate\n" + c.third_line + "\n");
    PosixEnv env;
    Config config;
    ASSERT_TRUE(read_config(env, dir.path() + "/x", config));
    EXPECT_EQ(config.blank_quotes, c.blank_quotes) << c.third_line;
  }
}

// The word counts only as the whole value, with case, surrounding blanks and a CR aside; anything
// more on the line makes it an archiver command.
TEST(ReadConfig, BuiltInReader) {
  struct Case {
    std::string first_line;
    bool builtin;
  } cases[] = {
      {"built-in", true},           {"BUILT-IN", true},
      {"Built-In\r", true},         {"  built-in\t ", true},    // blanks around the word
      {"builtin", false},           {"built-in unzip", false},  // an archiver named "built-in"
      {";built-in", false},  // a comment: the next line is value 1
      {"unzip -o built-in", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("BRENTAL.CFG", c.first_line + "\nunzip -o -qq [ARCHNAME] -d [TOPATH]\n");
    // A PATH that leads nowhere makes a lookup of unzip fail, so throwing or not throwing below
    // tells whether a lookup took place.
    PathEnv env("/nowhere");
    Config config;
    ASSERT_TRUE(read_config(env, dir.path() + "/x", config));
    EXPECT_EQ(config.builtin_reader, c.builtin) << c.first_line;
    // The built-in reader needs no archiver: nothing is looked up.
    if (c.builtin) {
      EXPECT_NO_THROW(resolve_archiver(env, config)) << c.first_line;
      EXPECT_EQ(config.list_template, "unzip -o -qq [ARCHNAME] -d [TOPATH]");
    } else {
      EXPECT_THROW(resolve_archiver(env, config), FatalError) << c.first_line;
    }
  }
}

TEST(ReadConfig, LongLinesKeepTheirFirst254Characters) {
  // The second case puts YES right behind the cut: taken as a line of its own it would be value 3
  // and switch the quotes on, while the real third line says no. In the last case the newline
  // after character 254 just ends that line, and b is still value 2.
  struct Case {
    const char* what;
    std::string text;
    std::string archiver_line, list_template;
    bool blank_quotes;
  } cases[] = {
      // The rest of a long line is dropped: it is no value line of its own.
      {"long first line", std::string(300, 'a') + "\ntemplate\nYES\n", std::string(254, 'a'),
       "template", true},
      {"long second line", "unzip\n" + std::string(254, 't') + "YES\nno\n", "unzip",
       std::string(254, 't'), false},
      // Line ends after the cut still end the line; a CR before LF goes.
      {"long lines, CR LF", std::string(400, 'a') + "\r\n" + std::string(255, 'b') + "\r\nYES\r\n",
       std::string(254, 'a'), std::string(254, 'b'), true},
      {"exactly 254", std::string(254, 'a') + "\nb\n", std::string(254, 'a'), "b", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("BRENTAL.CFG", c.text);
    PosixEnv env;
    Config config;
    ASSERT_TRUE(read_config(env, dir.path() + "/x", config)) << c.what;
    EXPECT_EQ(config.archiver_line, c.archiver_line) << c.what;
    EXPECT_EQ(config.list_template, c.list_template) << c.what;
    EXPECT_EQ(config.blank_quotes, c.blank_quotes) << c.what;
  }
}

TEST(ReadConfig, MissingFileAndOtherCase) {
  TempDir dir;
  PathEnv env;
  Config config;
  EXPECT_FALSE(read_config(env, dir.path() + "/x", config));
  EXPECT_EQ(config.config_file, "");
  dir.write("Brental.Cfg", "unzip\n");
  // The search ignores case, so Brental.Cfg serves as BRENTAL.CFG even on a file system that tells
  // them apart.
  EXPECT_TRUE(read_config(env, dir.path() + "/x", config));
  EXPECT_EQ(config.archiver_line, "unzip");
  EXPECT_EQ(config.config_file, dir.path() + "/Brental.Cfg");  // the name as found
}

// A bare argv[0] is looked up as a shell looks it up: the first
// executable of that name along PATH, when it is the program running.
TEST(ProgramDirectory, ABareNameIsFoundAlongPathWhereTheLinkLies) {
  TempDir dir;
  const std::string d = dir.path();
  for (const char* sub : {"real", "links", "other", "plain"}) fs::create_directories(d + "/" + sub);
  dir.write("real/brental", "#!/bin/sh\n", true);
  // links/brental resolves to real/brental, so it is the running program, yet its own directory is
  // the answer expected when PATH reaches it first.
  fs::create_symlink(d + "/real/brental", d + "/links/brental");
  dir.write("other/brental", "#!/bin/sh\n", true);
  dir.write("plain/brental", "not executable\n");
  // Without execute permission plain/brental is passed over, and the search goes on to links/.
  fs::permissions(d + "/plain/brental", fs::perms::owner_read);
  const std::string real = d + "/real/brental";
  struct Case {
    const char* what;
    std::string argv0, path, executable;
    std::string directory;
  } cases[] = {
      {"a link along PATH counts where it lies", "brental",
       "/nonexistent:" + d + "/plain:" + d + "/links:" + d + "/real", real, d + "/links/"},
      {"no trailing slash needed, the program itself", "brental", d + "/real/", real, d + "/real/"},
      {"another program of that name comes first: the running one's", "brental",
       d + "/other:" + d + "/links", real, d + "/real/"},
      {"not along PATH: the running one's", "brental", "/nonexistent", real, d + "/real/"},
      {"a name with a slash is used as written", "links/brental", d + "/real", real, "links/"},
  };
  // Only the first executable match is weighed. With PATH naming other and then links,
  // other/brental is a different program, and the answer is real/, the directory of the
  // executable, not links/ further along.
  for (const Case& c : cases) {
    PathEnv env(c.path, c.executable);
    EXPECT_EQ(program_directory(env, c.argv0), c.directory) << c.what;
  }
}

TEST(MissingConfigHelp, WhereItWasLookedForAndWhatToDo) {
  TempDir dir;
  dir.write("brental", "#!/bin/sh\n", true);
  fs::create_symlink(dir.path() + "/brental", dir.path() + "/link");
  fs::create_directory(dir.path() + "/holder");
  fs::create_directory(dir.path() + "/holder/BRENTAL.CFG");
  const std::string d = dir.path();
  const std::string head = "Looked for it in these places, in this order:\r\n";
  const std::string copy_home =
      "Copy the example (sample/BRENTAL.CFG in Brental's sources; a build puts one into build/) "
      "into /home/u/.config/brental/ for yourself.\r\n";
  const std::string user = "  /home/u/.config/brental/, your own configuration directory\r\n";
  // Where the executable is empty, the system's directory follows from the program's directory
  // instead: holder/ gives etc/brental/ beside it, and an unknown program directory gives
  // ../etc/brental/.
  struct Case {
    const char* what;
    std::string argv0, executable;
    std::map<std::string, std::string> variables;
    std::string help;
  } cases[] = {
      {"started by its path",
       d + "/brental",
       "",
       {{"HOME", "/home/u"}},
       head + "  " + d + "/, the directory of the program as started (" + d + "/brental)\r\n" +
           user + "  " + fs::path(d).parent_path().string() +
           "/etc/brental/, the system's configuration directory\r\n" + copy_home},
      {"started through a link, BRENTAL_HOME first",
       d + "/link",
       "/usr/bin/brental",
       {{"HOME", "/home/u"}, {"BRENTAL_HOME", "/srv/bbs"}},
       head + "  /srv/bbs/, named by BRENTAL_HOME\r\n" + "  " + d +
           "/, the directory of the program as started (" + d +
           "/link)\r\n"
           "  (that is a symbolic link: the link's own directory counts, not the one it points "
           "into)\r\n" +
           user + "  /etc/brental/, the system's configuration directory\r\n" + copy_home},
      {"started by name along PATH, XDG_CONFIG_HOME set",
       "brental",
       "/opt/tools/bin/brental",
       {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/home/u/conf"}},
       head +
           "  /opt/tools/bin/, where the program file itself lies (it was started by name, along "
           "PATH)\r\n"
           "  /home/u/conf/brental/, your own configuration directory\r\n"
           "  /opt/tools/etc/brental/, the system's configuration directory\r\n"
           "Copy the example (sample/BRENTAL.CFG in Brental's sources; a build puts one into "
           "build/) into /home/u/conf/brental/ for yourself.\r\n"},
      {"nowhere known, no HOME",
       "brental",
       "",
       {},
       head + "  the current directory: the program's own directory is unknown\r\n"
              "  ../etc/brental/, the system's configuration directory\r\n"
              "Copy the example (sample/BRENTAL.CFG in Brental's sources; a build puts one into "
              "build/) into one of them.\r\n"},
      {"a directory in the way",
       d + "/holder/brental",
       "",
       {{"HOME", "/home/u"}},
       head + "  " + d + "/holder/, the directory of the program as started (" + d +
           "/holder/brental)\r\n" + user + "  " + d +
           "/etc/brental/, the system's configuration directory\r\n" + d +
           "/holder/BRENTAL.CFG is there but cannot be read (Is a directory): it must be a "
           "readable file.\r\n" +
           copy_home},
  };
  for (const Case& c : cases) {
    // The empty PATH keeps a bare brental from being found there, so program_directory has to fall
    // back on the executable's directory, if that is known.
    PathEnv env("", c.executable);
    env.variables = c.variables;
    EXPECT_EQ(missing_config_help(env, c.argv0, program_directory(env, c.argv0)), c.help) << c.what;
  }
  // Started by name and found along PATH: that directory, and why.
  PathEnv along_path(d, d + "/brental");
  // PATH holds d, and d/brental is the running program, so the wording names PATH where the
  // table's bare name got the program file's own place.
  EXPECT_NE(missing_config_help(along_path, "brental", program_directory(along_path, "brental"))
                .find("  " + d +
                      "/, where PATH led to brental (a link to the program counts "
                      "where the link lies)\r\n"),
            std::string::npos);
}

TEST(ResolveArchiver, PathSearchAndTheRestOfTheLine) {
  TempDir first, second, current;
  first.write("arch", "x", /*executable=*/false);  // found first but not runnable
  second.write("arch", "#!/bin/sh\n", true);
  // A shell reads the empty entry between the colons as the current directory. Here the search
  // must get past it, and past the file in first that cannot be run, to reach second.
  PathEnv env(first.path() + "::" + second.path());
  struct Case {
    std::string line, path, rest;
  } cases[] = {
      {"arch", second.path() + "/arch", " "},  // a name alone: one blank
      {"arch  -x   [ARCHNAME]", second.path() + "/arch", "  -x   [ARCHNAME]"},  // blanks kept
      {"   arch -o", second.path() + "/arch", " -o"},                // leading blanks skipped
      {second.path() + "/arch -q", second.path() + "/arch", " -q"},  // a path, as written
  };
  for (auto& c : cases) {
    Config config;
    config.archiver_line = c.line;
    resolve_archiver(env, config);
    EXPECT_EQ(config.archiver_path, c.path) << c.line;
    EXPECT_EQ(config.archiver_rest, c.rest) << c.line;
    // The line is rebuilt from both parts, so leading blanks vanish and a bare name gains one
    // blank: arch becomes the full path followed by a blank.
    EXPECT_EQ(config.archiver_line, c.path + c.rest) << c.line;
  }
}

TEST(ResolveArchiver, Failures) {
  TempDir dir;
  // With no runnable file of that name further along PATH, this one is reported as not executable
  // rather than not found.
  dir.write("plain", "x", false);
  dir.write("tool", "#!/bin/sh\n", true);
  PathEnv env(dir.path());
  const std::string not_found = "ERROR: Archiver specified in config file not found !\r\n";
  const std::string along_path = " in the directories of PATH, never in the current directory.\r\n";
  const std::string fix = "Install it, or name another archiver in /cfg/BRENTAL.CFG.\r\n";
  // A slash decides how a name is looked up: without one along PATH, with one as written, and a
  // relative one from the current directory. An existing directory counts as not found.
  struct Case {
    std::string line, text;
  } cases[] = {
      // No value line at all: the configuration is at fault.
      {"", not_found + "/cfg/BRENTAL.CFG has no value lines, only empty lines and comments.\r\n"
                       "Its first value line names the archiver, as in: unzip -o -qq [ARCHNAME] -d "
                       "[TOPATH]\r\n"},
      {"missing -x", not_found + "Looked for missing" + along_path + fix},
      {"TOOL", not_found + "Looked for TOOL" + along_path + fix},          // case matters
      {"tool.exe", not_found + "Looked for tool.exe" + along_path + fix},  // no extension added
      {dir.path(),
       not_found + "Looked for " + dir.path() + " as written.\r\n" + fix},  // a directory
      {"sub/tool",
       not_found + "Looked for sub/tool as written, from the current directory.\r\n" + fix},
      {"plain",
       "ERROR: Archiver specified in config file is not executable: plain\r\n"
       "Make it executable (chmod +x) or name another archiver.\r\n"},
  };
  for (auto& c : cases) {
    Config config;
    config.config_file = "/cfg/BRENTAL.CFG";
    config.archiver_line = c.line;
    try {
      resolve_archiver(env, config);
      // Reached only when nothing was thrown; it notes the failure and the loop goes on to the
      // next case.
      ADD_FAILURE() << "no error for [" << c.line << "]";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.screen_text(), c.text) << c.line;
      EXPECT_EQ(error.exit_status(), 1);
      EXPECT_EQ(error.cleanup(), ScratchCleanup::keep);
    }
  }
}

TEST(ResolveArchiver, NeverTheCurrentDirectory) {
  TempDir dir;
  dir.write("localzip", "#!/bin/sh\n", true);
  // The current directory belongs to the whole process, so it is saved here and put back at the
  // end for the tests that follow.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  PathEnv env("/nonexistent-dir");
  Config config;
  config.archiver_line = "localzip x";
  EXPECT_THROW(resolve_archiver(env, config), FatalError);
  config.archiver_line = "./localzip x";
  // The slash makes it a path as written, so the very file refused a moment ago is accepted, and
  // archiver_path keeps the ./ in front.
  EXPECT_NO_THROW(resolve_archiver(env, config));
  EXPECT_EQ(config.archiver_path, "./localzip");
  // EXPECT checks go on after a failure, so this line is still reached; an ASSERT would return
  // before it and leave the process in the temporary directory.
  fs::current_path(before);
}

}  // namespace
}  // namespace brental
