/*
 * Checks where BRENTAL.CFG is searched for, which copy wins, and where the date store ends up as a
 * result. The tables go from single steps to the whole: the system directory worked out from the
 * binary's, a full read_config over real directories, the ordered candidates under different
 * variables, and last the creation of the store directory. FakePlacesEnv supplies the variables
 * and the executable's path, so each table decides the places itself.
 */
#include "config/config_locations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "config/config.h"
#include "support/fake_places_env.h"
#include "tools/temp_dir.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

namespace fs = std::filesystem;
using testing::FakePlacesEnv;
using tools::TempDir;

// The bin directory's parent takes etc/brental/, whether or not the path ends in a slash. A
// relative path gets .. appended instead of being cut, and an empty one leaves just the .. in
// front.
TEST(SystemConfigDirectory, BesideTheBinDirectoryAndEtcForUsr) {
  struct Case {
    std::string bin_dir, expected;
  } cases[] = {
      {"/usr/bin/", "/etc/brental/"},  // a package
      {"/usr/bin", "/etc/brental/"},
      {"/bin/", "/etc/brental/"},
      {"/usr/local/bin/", "/usr/local/etc/brental/"},  // cmake --install's default prefix
      {"/home/u/.local/bin/", "/home/u/.local/etc/brental/"},
      {"/opt/usr/bin/", "/opt/usr/etc/brental/"},  // only /usr itself is special
      {"build/", "build/../etc/brental/"},         // relative: worked out lexically
      {"", "../etc/brental/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(system_config_directory(c.bin_dir), c.expected) << c.bin_dir;
  }
}

// The four places, each holding a BRENTAL.CFG or not, and which one is read
// and where the store then is.
TEST(ReadConfig, TheFirstPlaceFoundWinsAndTheStoreFollows) {
  TempDir dir;
  const std::string d = dir.path() + "/";
  const std::string home = d + "home/";
  const std::string own = d + "own/";                    // BRENTAL_HOME
  const std::string program = d + "copy/";               // where argv[0] lies
  const std::string user = home + ".config/brental/";    // XDG_CONFIG_HOME unset
  const std::string system = d + "prefix/etc/brental/";  // beside prefix/bin
  const std::string data = home + ".local/share/brental/";
  // prefix/bin/ never holds a configuration. It is the directory of the executable path given to
  // the environment below, from which prefix/etc/brental/ follows.
  for (const std::string& place : {own, program, user, system, d + "prefix/bin/"}) {
    fs::create_directories(place);
  }
  struct Case {
    const char* what;
    std::vector<std::string> holding;  // the places with a BRENTAL.CFG
    std::string found, store;
  } cases[] = {
      {"all four", {own, program, user, system}, own, own},
      {"beside the program", {program, user, system}, program, program},
      {"the user's own", {user, system}, user, data},
      {"the system's", {system}, system, data},
      {"BRENTAL_HOME over the system's", {own, system}, own, own},
      {"none", {}, "", data},
  };
  for (const Case& c : cases) {
    // All cases share one directory, so the files of the previous case go first. fs::remove just
    // returns false where there is none.
    for (const std::string& place : {own, program, user, system}) {
      fs::remove(place + "BRENTAL.CFG");
    }
    // write gets a path relative to the temporary directory, so the leading d, slash included, is
    // cut off: the first place becomes own/BRENTAL.CFG.
    for (const std::string& place : c.holding)
      dir.write(place.substr(d.size()) + "BRENTAL.CFG", "unzip\n");
    FakePlacesEnv env("", d + "prefix/bin/brental");
    // BRENTAL_HOME is set in every case, also where its directory holds no file. The store goes
    // there when the configuration was read from there; naming the directory is not enough.
    env.variables = {{"HOME", home}, {"BRENTAL_HOME", own}};
    Config config;
    EXPECT_EQ(read_config(env, program + "brental", config), !c.found.empty()) << c.what;
    EXPECT_EQ(config.config_file, c.found.empty() ? "" : c.found + "BRENTAL.CFG") << c.what;
    // A store is chosen even when read_config returns false: the last case expects the user's data
    // directory.
    EXPECT_EQ(config.store_dir, c.store) << c.what;
  }
}

TEST(ConfigDirectories, VariablesThatCountAndThoseThatDoNot) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> variables;
    std::vector<std::string> directories;
    std::string data;
  } cases[] = {
      {"nothing set", {}, {"/p/", "/etc/brental/"}, ""},
      {"HOME alone",
       {{"HOME", "/h"}},
       {"/p/", "/h/.config/brental/", "/etc/brental/"},
       "/h/.local/share/brental/"},
      {"XDG variables win over HOME",
       {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c/"}, {"XDG_DATA_HOME", "/s"}},
       {"/p/", "/c/brental/", "/etc/brental/"},
       "/s/brental/"},
      // Relative or empty XDG values are ignored, as the XDG rules say.
      {"relative XDG variables",
       {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "conf"}, {"XDG_DATA_HOME", "data"}},
       {"/p/", "/h/.config/brental/", "/etc/brental/"},
       "/h/.local/share/brental/"},
      {"empty BRENTAL_HOME", {{"BRENTAL_HOME", ""}}, {"/p/", "/etc/brental/"}, ""},
      {"relative BRENTAL_HOME, from the current directory",
       {{"BRENTAL_HOME", "bbs"}},
       {"bbs/", "/p/", "/etc/brental/"},
       ""},
      {"BRENTAL_HOME the program's directory: listed once",
       {{"BRENTAL_HOME", "/p"}},
       {"/p/", "/etc/brental/"},
       ""},
  };
  for (const Case& c : cases) {
    // The fixed executable path keeps the last entry at /etc/brental/ in every case, so
    // differences come from the variables alone.
    FakePlacesEnv env("", "/usr/bin/brental");
    env.variables = c.variables;
    std::vector<std::string> directories;
    for (const ConfigDirectory& place : config_directories(env, "/p/")) {
      directories.push_back(place.directory);
    }
    EXPECT_EQ(directories, c.directories) << c.what;
    // Empty without HOME or an absolute XDG_DATA_HOME; prepare_store_directory reports such an
    // empty string as HOME not set.
    EXPECT_EQ(user_data_directory(env), c.data) << c.what;
  }
}

TEST(PrepareStoreDirectory, MadePrivateWithItsParents) {
  TempDir dir;
  FakePlacesEnv env;
  const std::string store = dir.path() + "/home/.local/share/brental/";
  prepare_store_directory(env, store);
  for (const std::string& made : {dir.path() + "/home", store}) {
    struct stat status {};
    ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
    EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
  }
  // There already: nothing changes.
  ::chmod(store.c_str(), 0750);
  // 0750 differs from the mode given at creation, so a call that set the mode again would be seen.
  prepare_store_directory(env, store);
  struct stat status {};
  ASSERT_EQ(::stat(store.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0750u);
}

TEST(PrepareStoreDirectory, OneLineNamesTheDirectoryTheReasonAndTheWayOut) {
  TempDir dir;
  dir.write("file", "x");
  const std::string way_out =
      "; set BRENTAL_HOME to a directory of your own that holds BRENTAL.CFG.\r\n";
  // Three ways to fail: a regular file as a parent, a regular file as the directory itself, and no
  // directory known at all. The first passes on the system's error text, the others use wording of
  // their own.
  struct Case {
    std::string directory, text;
  } cases[] = {
      {dir.path() + "/file/brental/", "ERROR: cannot keep the date store in " + dir.path() +
                                          "/file/brental/: Not a directory" + way_out},
      {dir.path() + "/file/", "ERROR: cannot keep the date store in " + dir.path() +
                                  "/file/: it is no directory" + way_out},
      {"",
       "ERROR: cannot keep the date store in the user's data directory: HOME is not set" + way_out},
  };
  FakePlacesEnv env;
  for (const Case& c : cases) {
    try {
      prepare_store_directory(env, c.directory);
      ADD_FAILURE() << "no error for " << c.directory;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.screen_text(), c.text);
    }
  }
}

}  // namespace
}  // namespace brental
