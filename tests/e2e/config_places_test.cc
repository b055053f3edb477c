// Where the built program finds BRENTAL.CFG and keeps its date store, as a
// user meets it: BRENTAL_HOME, beside the program, the user's XDG
// directories; and what --help says about them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/pipe_run.h"
#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAskedAgain = "Do you want to count it again? [y/N]";

mode_t mode_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A configuration whose list lines say which file was read.
std::string config_named(const std::string& name) {
  return "unzip -o -qq [ARCHNAME] -d [TOPATH]\n[MSG-FROM] " + name + "\nno\n";
}

void write_file_at(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The last two lines of --help.
std::vector<std::string> help_places(const Sandbox& sandbox,
                                     const std::map<std::string, std::string>& env = {}) {
  const RunResult run = sandbox.run({"--help"}, "", env);
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> lines = lines_of(run.out);
  if (lines.size() < 2) return lines;
  return {lines[lines.size() - 2], lines.back()};
}

TEST(ConfigPlaces, TheUsersOwnConfigurationAndTheStoreInTheDataDirectory) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  fs::remove(sandbox.program_dir() + "/BRENTAL.CFG");
  const std::string home = sandbox.home();
  write_file_at(home + "/.config/brental/BRENTAL.CFG", config_named("user"));

  RunResult run = sandbox.run({"MYBBS.QWK", "@list", "/C", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sandbox.read_file("LIST"), "Alice user\n");
  const std::string store = home + "/.local/share/brental";
  EXPECT_TRUE(fs::exists(store + "/MYBBS.BR1"));
  EXPECT_TRUE(fs::exists(store + "/MYBBS.BR2"));
  // Made private on first use, the missing parents too.
  for (const std::string& made : {home + "/.local", home + "/.local/share", store}) {
    EXPECT_EQ(mode_of(made), 0700u) << made;
  }
  EXPECT_FALSE(fs::exists(sandbox.program_dir() + "/MYBBS.BR1"));
  EXPECT_EQ(run.out.find(kAskedAgain), std::string::npos);

  // The second run finds the packet in that store.
  run = sandbox.run({"MYBBS.QWK", "/C", "/Q"}, "n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find(kAskedAgain), std::string::npos) << run.out;

  EXPECT_EQ(
      help_places(sandbox),
      (std::vector<std::string>{"Configuration file: " + home + "/.config/brental/BRENTAL.CFG",
                                "Date store directory: " + store + "/"}));
}

TEST(ConfigPlaces, XdgDirectoriesWhenSet) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  fs::remove(sandbox.program_dir() + "/BRENTAL.CFG");
  const std::string config_home = sandbox.root() + "/conf";
  const std::string data_home = sandbox.root() + "/data";
  write_file_at(config_home + "/brental/BRENTAL.CFG", config_named("xdg"));
  // The default places hold a configuration too, which is not read.
  write_file_at(sandbox.home() + "/.config/brental/BRENTAL.CFG", config_named("home"));
  const std::map<std::string, std::string> env{{"XDG_CONFIG_HOME", config_home},
                                               {"XDG_DATA_HOME", data_home}};

  const RunResult run = sandbox.run({"MYBBS.QWK", "@list", "/C", "/Q"}, "", env);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sandbox.read_file("LIST"), "Alice xdg\n");
  EXPECT_TRUE(fs::exists(data_home + "/brental/MYBBS.BR1"));
  EXPECT_FALSE(fs::exists(sandbox.home() + "/.local"));
}

TEST(ConfigPlaces, BrentalHomeComesFirstAndHoldsTheStore) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  sandbox.write_config(config_named("beside"));
  const std::string own = sandbox.root() + "/own";
  write_file_at(own + "/BRENTAL.CFG", config_named("own"));
  const std::map<std::string, std::string> env{{"BRENTAL_HOME", own}};

  RunResult run = sandbox.run({"MYBBS.QWK", "@list", "/C", "/Q"}, "", env);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sandbox.read_file("LIST"), "Alice own\n");
  EXPECT_TRUE(fs::exists(own + "/MYBBS.BR1"));
  EXPECT_FALSE(fs::exists(sandbox.program_dir() + "/MYBBS.BR1"));
  EXPECT_FALSE(fs::exists(sandbox.home()));
  EXPECT_EQ(help_places(sandbox, env),
            (std::vector<std::string>{"Configuration file: " + own + "/BRENTAL.CFG",
                                      "Date store directory: " + own + "/"}));

  // Without it, the program's own directory, as always.
  run = sandbox.run({"MYBBS.QWK", "@list", "/C", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sandbox.read_file("LIST"), "Alice beside\n");
  EXPECT_TRUE(fs::exists(sandbox.program_dir() + "/MYBBS.BR1"));
  EXPECT_FALSE(fs::exists(sandbox.home()));
  EXPECT_EQ(
      help_places(sandbox),
      (std::vector<std::string>{"Configuration file: " + sandbox.program_dir() + "/BRENTAL.CFG",
                                "Date store directory: " + sandbox.program_dir() + "/"}));
}

TEST(ConfigPlaces, NoneFoundInHelp) {
  Sandbox sandbox;
  fs::remove(sandbox.program_dir() + "/BRENTAL.CFG");
  EXPECT_EQ(help_places(sandbox),
            (std::vector<std::string>{
                "Configuration file: none found",
                "Date store directory: " + sandbox.home() + "/.local/share/brental/"}));
  // Help writes nothing.
  EXPECT_FALSE(fs::exists(sandbox.home()));
}

TEST(ConfigPlaces, AStoreDirectoryThatCannotBeMadeIsOneLine) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  fs::remove(sandbox.program_dir() + "/BRENTAL.CFG");
  write_file_at(sandbox.home() + "/.config/brental/BRENTAL.CFG", config_named("user"));
  write_file_at(sandbox.home() + "/.local", "a file in the way");

  const RunResult run = sandbox.run({"MYBBS.QWK", "/C", "/Q"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ERROR: cannot keep the date store in " + sandbox.home() +
                         "/.local/share/brental/: Not a directory; set BRENTAL_HOME to a "
                         "directory of your own that holds BRENTAL.CFG.\n");
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  // Without /C nothing is made: the run goes on.
  EXPECT_EQ(sandbox.run({"MYBBS.QWK", "/Q"}).status, 0);
}

// Started by its bare name, as a shell finds it along PATH: the link in
// the program directory counts where it lies, not where it leads.
TEST(ConfigPlaces, ALinkStartedAlongPathCountsWhereItLies) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  sandbox.write_config(config_named("beside the link"));
  PipeRunOptions options;
  options.launcher = {"/bin/sh", "-c", "exec brental \"$@\""};
  const char* path = std::getenv("PATH");
  options.environment = {"PATH=" + sandbox.program_dir() + ":" + (path ? path : "/usr/bin:/bin"),
                         "HOME=" + sandbox.home(),
                         "BRENTAL_HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME="};
  PipeRun run(sandbox, {"MYBBS.QWK", "@list", "/Q"}, options);
  ASSERT_EQ(run.finish(), 0) << run.output();
  EXPECT_EQ(sandbox.read_file("LIST"), "Alice beside the link\n");
  PipeRun help(sandbox, {"--help"}, options);
  ASSERT_EQ(help.finish(), 0) << help.output();
  EXPECT_NE(
      help.output().find("Configuration file: " + sandbox.program_dir() +
                         "/BRENTAL.CFG\nDate store directory: " + sandbox.program_dir() + "/\n"),
      std::string::npos)
      << help.output();
}

}  // namespace
}  // namespace brental::testing
