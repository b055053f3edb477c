#include "config/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/env_posix.h"
#include "support/temp_dir.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// An Env whose search path is set by the test.
class PathEnv : public PosixEnv {
 public:
  explicit PathEnv(std::string path) : path_(std::move(path)) {}
  std::string search_path() override { return path_; }

 private:
  std::string path_;
};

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
    if (!c.out.empty()) {
      EXPECT_EQ(first, c.first) << "input: [" << c.in << "]";
    }
  }
}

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

TEST(ReadConfig, LongLinesAreReadInPiecesOf254) {
  TempDir dir;
  const std::string long_line(300, 'a');
  dir.write("BRENTAL.CFG", long_line + "\nYES\n");
  PosixEnv env;
  Config config;
  ASSERT_TRUE(read_config(env, dir.path() + "/x", config));
  EXPECT_EQ(config.archiver_line, std::string(254, 'a'));
  EXPECT_EQ(config.list_template, std::string(46, 'a'));  // the rest is the second value
  EXPECT_TRUE(config.blank_quotes);
}

TEST(ReadConfig, MissingFileAndOtherCase) {
  TempDir dir;
  PosixEnv env;
  Config config;
  EXPECT_FALSE(read_config(env, dir.path() + "/x", config));
  EXPECT_EQ(config.config_file, "");
  dir.write("Brental.Cfg", "unzip\n");
  EXPECT_TRUE(read_config(env, dir.path() + "/x", config));
  EXPECT_EQ(config.archiver_line, "unzip");
  EXPECT_EQ(config.config_file, dir.path() + "/Brental.Cfg");  // the name as found
}

TEST(ResolveArchiver, PathSearchAndTheRestOfTheLine) {
  TempDir first, second, current;
  first.write("arch", "x", /*executable=*/false);  // found first but not runnable
  second.write("arch", "#!/bin/sh\n", true);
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
    EXPECT_EQ(config.archiver_line, c.path + c.rest) << c.line;
  }
}

TEST(ResolveArchiver, Failures) {
  TempDir dir;
  dir.write("plain", "x", false);
  dir.write("tool", "#!/bin/sh\n", true);
  PathEnv env(dir.path());
  struct Case {
    std::string line, text;
  } cases[] = {
      {"", "ERROR: Archiver specified in config file not found !\r\n"},
      {"missing -x", "ERROR: Archiver specified in config file not found !\r\n"},
      {"TOOL", "ERROR: Archiver specified in config file not found !\r\n"},  // case matters
      {"tool.exe",
       "ERROR: Archiver specified in config file not found !\r\n"},  // no extension added
      {dir.path(), "ERROR: Archiver specified in config file not found !\r\n"},  // a directory
      {"plain",
       "ERROR: Archiver specified in config file is not executable: plain\r\n"
       "Make it executable (chmod +x) or name another archiver.\r\n"},
  };
  for (auto& c : cases) {
    Config config;
    config.archiver_line = c.line;
    try {
      resolve_archiver(env, config);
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
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  PathEnv env("/nonexistent-dir");
  Config config;
  config.archiver_line = "localzip x";
  EXPECT_THROW(resolve_archiver(env, config), FatalError);
  config.archiver_line = "./localzip x";
  EXPECT_NO_THROW(resolve_archiver(env, config));
  EXPECT_EQ(config.archiver_path, "./localzip");
  fs::current_path(before);
}

}  // namespace
}  // namespace brental
