// Links and the scratch directory: lock files never opened through a link,
// a date store kept through links stays linked, and the scratch directory
// that a run made itself goes whole, whatever the archive put into it,
// without a link inside ever being followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/store_records.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Links, ADanglingLinkAtALockFileCreatesNothing) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "A.QWK");
  fs::create_symlink(sandbox.path("made-by-scratch-lock"), sandbox.path("TEMPDIR.QWK.LOCK"));
  const std::string store_lock = sandbox.program_dir() + "/A.LCK";
  fs::create_symlink(sandbox.path("made-by-store-lock"), store_lock);

  // The scratch lock cannot be taken: the run says so and goes on.
  const RunResult plain = sandbox.run({"A.QWK", "/Q"});
  EXPECT_EQ(plain.status, 0) << plain.out;
  EXPECT_NE(plain.out.find("Cannot lock TEMPDIR.QWK.LOCK (Too many levels of symbolic links)"),
            std::string::npos)
      << plain.out;
  // The store's lock is needed: the run stops, naming the file and why.
  const RunResult counted = sandbox.run({"A.QWK", "/C", "/Q"});
  EXPECT_EQ(counted.status, 1) << counted.out;
  EXPECT_NE(counted.out.find(store_lock + ": Too many levels of symbolic links\n"),
            std::string::npos)
      << counted.out;
  EXPECT_FALSE(fs::exists(sandbox.path("made-by-scratch-lock")));
  EXPECT_FALSE(fs::exists(sandbox.path("made-by-store-lock")));
  EXPECT_TRUE(fs::is_symlink(sandbox.path("TEMPDIR.QWK.LOCK")));
  EXPECT_TRUE(fs::is_symlink(store_lock));
  EXPECT_FALSE(fs::exists(sandbox.path("TEMPDIR.QWK")));
}

TEST(Links, AStoreKeptThroughLinksIsReplacedWhereTheyLead) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet("Linked BBS", "12-22-26"), "A.QWK");
  fs::create_directory(sandbox.path("kept"));
  const std::string old_days = dated_record(2, 2026, 12, 1);
  sandbox.write_file("kept/days.br1", old_days);
  sandbox.write_file("kept/register.br2", "");
  fs::create_symlink(sandbox.path("kept/days.br1"), sandbox.program_dir() + "/A.BR1");
  fs::create_symlink(sandbox.path("kept/register.br2"), sandbox.program_dir() + "/A.BR2");
  const std::vector<std::string> program_files = names_in(sandbox.program_dir());

  const RunResult run = sandbox.run({"A.QWK", "/C", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(fs::is_symlink(sandbox.program_dir() + "/A.BR1"));
  EXPECT_TRUE(fs::is_symlink(sandbox.program_dir() + "/A.BR2"));
  EXPECT_EQ(sandbox.read_file("kept/days.br1"), old_days + dated_record(1, 2026, 12, 22));
  EXPECT_EQ(sandbox.read_file("kept/register.br2").size(), 12u);
  // No temporary file stays in either directory.
  EXPECT_EQ(names_in(sandbox.path("kept")), (std::vector<std::string>{"days.br1", "register.br2"}));
  std::vector<std::string> with_lock = program_files;
  with_lock.push_back("A.LCK");
  std::sort(with_lock.begin(), with_lock.end());
  EXPECT_EQ(names_in(sandbox.program_dir()), with_lock);
  // The next run reads the new store through the links.
  const RunResult again = sandbox.run({"A.QWK", "/C", "/Q"});
  EXPECT_NE(again.out.find("counted already"), std::string::npos) << again.out;
}

// The names the write-back makes beside the store (the backup of a damaged
// file, the temporary files) are never written through a link someone put
// there: the link itself is replaced or removed, and what it leads to
// stays as it was.
TEST(Links, ALinkAtABackupOrTemporaryNameIsNotFollowed) {
  const struct {
    const char* name;    // the link, beside the store
    const char* damage;  // trailing bytes of A.BR1 and A.BR2, so both get a backup
    bool stays;          // a backup: the name is a file with the old bytes afterwards
  } cases[] = {
      {"A.BR1.bak", "\x01", true}, {"A.BR2.bak", "\x02", true}, {"A.BR1.tmp", "", false},
      {"A.BR2.tmp", "", false},    {"A.BR3.tmp", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    tools::PacketPlan plan = one_message_packet("Linked BBS", "12-22-26");
    plan.conferences[0].messages[0].number = "1";  // so that A.BR3 is written too
    sandbox.make_packet(plan, "A.QWK");
    const std::string old_days = dated_record(2, 2026, 12, 1) + c.damage;
    const std::string old_register = std::string(12, 'S') + c.damage;
    sandbox.write_file(sandbox.program_dir() + "/A.BR1", old_days);
    sandbox.write_file(sandbox.program_dir() + "/A.BR2", old_register);
    sandbox.write_file("victim", "not the store's");
    const std::string link = sandbox.program_dir() + "/" + c.name;
    fs::create_symlink(sandbox.path("victim"), link);

    const RunResult run = sandbox.run({"A.QWK", "/C", "/Q"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(sandbox.read_file("victim"), "not the store's");
    EXPECT_EQ(sandbox.read_file(sandbox.program_dir() + "/A.BR1"),
              dated_record(2, 2026, 12, 1) + dated_record(1, 2026, 12, 22));
    if (c.stays) {
      EXPECT_FALSE(fs::is_symlink(link));
      const bool days = std::string(c.name) == "A.BR1.bak";
      EXPECT_EQ(sandbox.read_file(link), days ? old_days : old_register);
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    }
  }
}

// A packet whose archive holds a subdirectory tree, dot-files, read-only
// members and a read-only directory, and links that lead out of it.
void make_crowded_packet(Sandbox& sandbox, const std::string& name) {
  sandbox.make_packet(
      one_message_packet("Crowded BBS"), name,
      [&](const std::string& dir) {
        fs::create_directories(dir + "/sub/deeper");
        std::ofstream(dir + "/sub/deeper/NOTE.TXT") << "deep";
        std::ofstream(dir + "/.hidden") << "dot-file";
        std::ofstream(dir + "/READONLY.TXT") << "read-only";
        fs::permissions(dir + "/READONLY.TXT", fs::perms::owner_read | fs::perms::group_read);
        fs::create_directory(dir + "/rodir");
        std::ofstream(dir + "/rodir/IN.TXT") << "inside";
        fs::create_symlink(sandbox.path("outside"), dir + "/LINKOUT");
        fs::create_symlink(sandbox.path("outside-dir"), dir + "/sub/DIRLINK");
        fs::permissions(dir + "/rodir",
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read);
      },
      /*keep_links=*/true);
}

TEST(Links, TheRunRemovesItsOwnScratchDirectoryWhole) {
  Sandbox sandbox;
  sandbox.write_file("outside", "not ours");
  fs::create_directory(sandbox.path("outside-dir"));
  sandbox.write_file("outside-dir/KEEP", "not ours either");
  make_crowded_packet(sandbox, "A.QWK");
  make_crowded_packet(sandbox, "B.QWK");
  // Quick-quit, and a run whose last packet stays unpacked for the menu.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"?.QWK", "/Q"}, std::vector<std::string>{"A.QWK"}}) {
    const RunResult run = sandbox.run(arguments, "\x1b");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(fs::exists(fs::symlink_status(sandbox.path("TEMPDIR.QWK")))) << run.out;
    EXPECT_EQ(sandbox.read_file("outside"), "not ours");
    EXPECT_EQ(sandbox.read_file("outside-dir/KEEP"), "not ours either");
  }
}

TEST(Links, AScratchDirectoryFoundThereKeepsTheOldRule) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "A.QWK");
  // Someone's own directory of that name, with a subdirectory: its plain
  // files are removed, the rest is left, and the run cannot use it.
  fs::create_directories(sandbox.path("TEMPDIR.QWK/mine"));
  sandbox.write_file("TEMPDIR.QWK/mine/KEEP", "mine");
  sandbox.write_file("TEMPDIR.QWK/.keep", "mine too");
  const RunResult run = sandbox.run({"A.QWK", "/Q"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(sandbox.read_file("TEMPDIR.QWK/mine/KEEP"), "mine");
  EXPECT_EQ(sandbox.read_file("TEMPDIR.QWK/.keep"), "mine too");
}

}  // namespace
}  // namespace brental::testing
