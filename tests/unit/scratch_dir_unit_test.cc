// What emptying the scratch directory may and may not delete, with the real
// file system, and the lock that keeps one run per directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "packet/scratch_dir.h"
#include "platform/env_posix.h"
#include "support/screen_model.h"
#include "tools/temp_dir.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

namespace fs = std::filesystem;

// Each case in a temporary directory of its own, named by its full path:
// the program never changes its working directory, and neither do the tests.
class ScratchDirTest : public ::testing::Test {
 protected:
  // The static base_ keeps its value from one test to the next, so each test points it back at its
  // own temporary directory before at() is used.
  void SetUp() override {
    base_ = root_;
    cwd_ = fs::current_path();
  }
  // Compares with the directory recorded in SetUp, so a working directory that a call changed and
  // did not restore fails the test.
  void TearDown() override { EXPECT_EQ(fs::current_path(), cwd_); }

  // A path inside the case's directory.
  static std::string at(const std::string& relative) { return (base_ / relative).string(); }

  static void write(const std::string& path, const std::string& content = "data") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
  }

  // Looks at the entry itself, not at what a link leads to: a dangling link still counts as
  // present, where fs::exists would report it missing. The error code keeps a missing parent
  // directory from throwing, and the answer is then false.
  static bool present(const std::string& relative) {
    std::error_code ignored;
    return fs::symlink_status(at(relative), ignored).type() != fs::file_type::not_found;
  }

  // Replaces all permission bits, leaving 0444. POSIX asks for write permission on the directory,
  // not on the file, when a name is removed, so a read-only file that survives was left alone by
  // the code under test. Given a link, this changes the target.
  static void make_read_only(const std::string& path) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }

  // A directory beside the scratch directory whose files must survive.
  static void make_outside_dir() {
    // One of the names equals a file the cases put inside the scratch directory, so a deletion
    // that goes by name in the wrong place shows up.
    fs::create_directory(at("OUTSIDE"));
    write(at("OUTSIDE/KEEP.DAT"));
    write(at("OUTSIDE/MESSAGES.DAT"));
  }

  static void expect_outside_intact(const std::string& context) {
    EXPECT_TRUE(fs::is_regular_file(at("OUTSIDE/KEEP.DAT"))) << context;
    EXPECT_TRUE(fs::is_regular_file(at("OUTSIDE/MESSAGES.DAT"))) << context;
  }

  PosixEnv env_;
  tools::TempDir temp_dir_{"brental-scratch"};
  // Must stay declared after temp_dir_: members are initialised in the order of declaration, and
  // this one reads the path from it.
  const std::string root_ = temp_dir_.path();
  fs::path cwd_;
  // Static so that at() can be static too. The case tables hold plain function pointers, and a
  // lambda converts to one only when it captures nothing, not even the fixture.
  static inline fs::path base_;
};

TEST_F(ScratchDirTest, WhatRemovalDeletes) {
  struct Case {
    const char* what;
    // Runs after base_ has been set to the directory of the case, so the paths it builds with at()
    // land there.
    void (*fill)();                 // fills TEMPDIR.QWK (created before)
    // Naming TEMPDIR.QWK itself here covers everything in it; single files are listed where the
    // directory stays.
    std::vector<std::string> gone;  // deleted, relative to the temp directory
    std::vector<std::string> stays;
    // True only where nothing was left inside: one surviving entry is enough to keep the
    // directory.
    bool directory_removed;
  } cases[] = {
      {"plain files",
       [] {
         write(at("TEMPDIR.QWK/MESSAGES.DAT"));
         write(at("TEMPDIR.QWK/CONTROL.DAT"));
         write(at("TEMPDIR.QWK/000.NDX"));
         // A name without a dot and one in lower case must go as well, or the directory could not
         // be removed.
         write(at("TEMPDIR.QWK/NOEXT"));
         write(at("TEMPDIR.QWK/lower.dat"));
       },
       {"TEMPDIR.QWK"},
       {},
       true},
      {"an empty directory", [] {}, {"TEMPDIR.QWK"}, {}, true},
      {"a hidden file",
       [] {
         write(at("TEMPDIR.QWK/MESSAGES.DAT"));
         write(at("TEMPDIR.QWK/.HIDDEN"));
       },
       {"TEMPDIR.QWK/MESSAGES.DAT"},
       {"TEMPDIR.QWK/.HIDDEN"},
       false},
      {"a read-only file",
       [] {
         write(at("TEMPDIR.QWK/MESSAGES.DAT"));
         write(at("TEMPDIR.QWK/READONLY.DAT"));
         // Goes last, since the file has to be written before its write permission is taken away.
         make_read_only(at("TEMPDIR.QWK/READONLY.DAT"));
       },
       {"TEMPDIR.QWK/MESSAGES.DAT"},
       {"TEMPDIR.QWK/READONLY.DAT"},
       false},
      {"a subdirectory with files",
       [] {
         write(at("TEMPDIR.QWK/MESSAGES.DAT"));
         fs::create_directory(at("TEMPDIR.QWK/SUB"));
         // Removal does not descend: the inner file must survive along with the subdirectory that
         // holds it.
         write(at("TEMPDIR.QWK/SUB/INNER.DAT"));
       },
       {"TEMPDIR.QWK/MESSAGES.DAT"},
       {"TEMPDIR.QWK/SUB", "TEMPDIR.QWK/SUB/INNER.DAT"},
       false},
      {"an empty subdirectory",
       [] { fs::create_directory(at("TEMPDIR.QWK/SUB")); },
       {},
       {"TEMPDIR.QWK/SUB"},
       false},
      {"a link to a directory holding files",
       [] {
         make_outside_dir();
         // A relative target is resolved from the directory holding the link, so ../OUTSIDE is the
         // OUTSIDE beside TEMPDIR.QWK. The link is deleted as an entry of its own, without being
         // followed, and so does not keep the directory from being removed.
         fs::create_directory_symlink("../OUTSIDE", at("TEMPDIR.QWK/LINKDIR"));
       },
       {"TEMPDIR.QWK"},
       {"OUTSIDE/KEEP.DAT", "OUTSIDE/MESSAGES.DAT"},
       true},
      {"a link to a file",
       [] {
         make_outside_dir();
         fs::create_symlink("../OUTSIDE/KEEP.DAT", at("TEMPDIR.QWK/MESSAGES.DAT"));
       },
       {"TEMPDIR.QWK"},
       {"OUTSIDE/KEEP.DAT"},
       true},
      {"a link to a read-only file",
       [] {
         make_outside_dir();
         // The permissions belong to the target. Unlike the read-only file above, the link is
         // deleted and the scratch directory goes with it, while KEEP.DAT stays.
         make_read_only(at("OUTSIDE/KEEP.DAT"));
         fs::create_symlink("../OUTSIDE/KEEP.DAT", at("TEMPDIR.QWK/KEEP.LNK"));
       },
       {"TEMPDIR.QWK"},
       {"OUTSIDE/KEEP.DAT"},
       true},
      {"a dangling link",
       [] { fs::create_symlink("NOWHERE", at("TEMPDIR.QWK/DANGLING")); },
       {"TEMPDIR.QWK"},
       {},
       true},
      {"a named pipe",
       [] {
         // An ordinary file beside the pipe shows that the pipe is passed over without stopping
         // the deletion of the rest.
         write(at("TEMPDIR.QWK/MESSAGES.DAT"));
         ::mkfifo(at("TEMPDIR.QWK/PIPE").c_str(), 0644);
       },
       {"TEMPDIR.QWK/MESSAGES.DAT"},
       {"TEMPDIR.QWK/PIPE"},
       false},
  };
  int case_number = 0;
  for (const Case& c : cases) {
    // Each case in a directory of its own.
    const fs::path case_dir = fs::path(root_) / ("case" + std::to_string(++case_number));
    fs::create_directory(case_dir);
    // Has to come before the at() calls below and before fill(), which would otherwise work in the
    // shared root.
    base_ = case_dir;
    ASSERT_TRUE(fs::create_directory(at("TEMPDIR.QWK"))) << c.what;
    c.fill();
    testing::ScreenModel screen;
    remove_scratch_dir(env_, screen, at("TEMPDIR.QWK"));
    EXPECT_EQ(screen.text(0), "Removing temporary directory...") << c.what;
    // The cursor is still on the first row, so whatever is printed next continues on the line of
    // the message.
    EXPECT_EQ(screen.row(), 0) << c.what << ": no line break";
    for (const std::string& path : c.gone) EXPECT_FALSE(present(path)) << c.what << ": " << path;
    for (const std::string& path : c.stays) EXPECT_TRUE(present(path)) << c.what << ": " << path;
    EXPECT_EQ(!present("TEMPDIR.QWK"), c.directory_removed) << c.what;
    base_ = root_;
  }
}

// When the name belongs to a link or a plain file, nothing is deleted: neither the entry itself
// nor anything behind it. The four cases share one OUTSIDE directory, so damage done by one would
// also show in those after it.
TEST_F(ScratchDirTest, ScratchDirThatIsNoDirectoryIsNeverEntered) {
  make_outside_dir();
  fs::create_directory(at("OUTSIDE/SUB"));
  write(at("OUTSIDE/SUB/INNER.DAT"));
  write(at("BESIDE.DAT"));  // in the current directory
  struct Case {
    const char* what;
    void (*make)();
  } cases[] = {
      {"a link to a directory with files",
       [] { fs::create_directory_symlink("OUTSIDE", at("TEMPDIR.QWK")); }},
      {"a link to a directory, by its absolute path",
       [] { fs::create_directory_symlink(at("OUTSIDE"), at("TEMPDIR.QWK")); }},
      {"a plain file", [] { write(at("TEMPDIR.QWK"), "a file by that name"); }},
      {"a link to a file", [] { fs::create_symlink("BESIDE.DAT", at("TEMPDIR.QWK")); }},
  };
  for (const Case& c : cases) {
    c.make();
    testing::ScreenModel screen;
    remove_scratch_dir(env_, screen, at("TEMPDIR.QWK"));
    EXPECT_EQ(screen.text(0), "Removing temporary directory...") << c.what;
    // The link or file under that name stays as well; only a real directory is removed.
    EXPECT_TRUE(present("TEMPDIR.QWK")) << c.what;
    expect_outside_intact(c.what);
    EXPECT_TRUE(fs::is_regular_file(at("OUTSIDE/SUB/INNER.DAT"))) << c.what;
    EXPECT_TRUE(fs::is_regular_file(at("BESIDE.DAT"))) << c.what;
    // Removes the link and not its target, which frees the name for the next case and keeps
    // OUTSIDE and BESIDE.DAT in place.
    fs::remove(at("TEMPDIR.QWK"));
  }
}

// A missing directory is no error: the message appears all the same, nothing follows it, and the
// directory is not created.
TEST_F(ScratchDirTest, NoScratchDirOnlyShowsTheMessage) {
  write(at("BESIDE.DAT"));
  testing::ScreenModel screen;
  remove_scratch_dir(env_, screen, at("TEMPDIR.QWK"));
  EXPECT_EQ(screen.text(0), "Removing temporary directory...");
  EXPECT_EQ(screen.rows(), 1);
  EXPECT_TRUE(fs::is_regular_file(at("BESIDE.DAT")));
  EXPECT_FALSE(present("TEMPDIR.QWK"));
}

TEST_F(ScratchDirTest, DeleteMatchingTakesThePattern) {
  struct Case {
    std::string pattern;
    std::vector<std::string> gone, stays;
  } cases[] = {
      {"*.*", {"A.DAT", "b.ndx", "NOEXT"}, {".HIDDEN.DAT", "RO.DAT", "SUB"}},
      {"*.DAT", {"A.DAT"}, {"b.ndx", "NOEXT", ".HIDDEN.DAT", "RO.DAT", "SUB"}},
      {"*.ndx", {"b.ndx"}, {"A.DAT", "NOEXT"}},
      {"B.NDX", {"b.ndx"}, {"A.DAT", "NOEXT"}},  // case does not matter
      {"?.DAT", {"A.DAT"}, {"b.ndx", "RO.DAT"}},
      {"NONE.*", {}, {"A.DAT", "b.ndx", "NOEXT"}},
  };
  for (const Case& c : cases) {
    fs::create_directory(at("TEMPDIR.QWK"));
    for (const char* name : {"A.DAT", "b.ndx", "NOEXT", ".HIDDEN.DAT", "RO.DAT"}) {
      write(at(std::string("TEMPDIR.QWK/") + name));
    }
    make_read_only(at("TEMPDIR.QWK/RO.DAT"));
    fs::create_directory(at("TEMPDIR.QWK/SUB"));
    // Would be deleted if the pattern were applied to the parent directory instead of TEMPDIR.QWK.
    write(at("A.DAT"));  // the same name outside the directory
    delete_matching(env_, at("TEMPDIR.QWK"), c.pattern);
    for (const std::string& name : c.gone) {
      EXPECT_FALSE(present("TEMPDIR.QWK/" + name)) << c.pattern << ": " << name;
    }
    for (const std::string& name : c.stays) {
      EXPECT_TRUE(present("TEMPDIR.QWK/" + name)) << c.pattern << ": " << name;
    }
    EXPECT_TRUE(fs::is_regular_file(at("A.DAT"))) << c.pattern;
    // This overload throws if the file is gone, so the loop relies on RO.DAT surviving each
    // pattern.
    fs::permissions(at("TEMPDIR.QWK/RO.DAT"), fs::perms::owner_all, fs::perm_options::add);
    // The next pattern starts from a full set of files again.
    fs::remove_all(at("TEMPDIR.QWK"));
  }
}

TEST_F(ScratchDirTest, DeleteMatchingOnAMissingDirectoryDoesNothing) {
  write(at("A.DAT"));
  delete_matching(env_, at("TEMPDIR.QWK"), "*.*");
  EXPECT_TRUE(fs::is_regular_file(at("A.DAT")));
}

TEST(ScratchLock, OneRunAtATimeAndNoFileLeft) {
  tools::TempDir dir{"brental-lock"};
  const std::string scratch = dir.path() + "/TEMPDIR.QWK";
  const std::string lock_file = scratch + ".LOCK";
  PosixEnv env;
  testing::ScreenModel screen;
  {
    // The lock is held for the lifetime of the object; its file appears beside the scratch
    // directory, which itself need not exist.
    ScratchLock first(env, screen, scratch);
    EXPECT_TRUE(fs::is_regular_file(lock_file));
    try {
      ScratchLock second(env, screen, scratch);
      ADD_FAILURE() << "a second lock was taken";
    } catch (const FatalError& error) {
      // The text shows only the last part of the path, although the lock was given the full one.
      EXPECT_EQ(error.screen_text(), "another run is using TEMPDIR.QWK in this directory\r\n");
      // The refused run must not clean up, since the directory is in use by the holder of the
      // lock.
      EXPECT_EQ(error.cleanup(), ScratchCleanup::keep);
      EXPECT_EQ(error.exit_status(), 1);
    }
    // The refused one leaves the holder's file alone.
    EXPECT_TRUE(fs::is_regular_file(lock_file));
  }
  // Leaving the scope released the lock and removed its file, so the name can be locked again
  // below.
  EXPECT_FALSE(fs::exists(lock_file));
  { ScratchLock again(env, screen, scratch); }
  EXPECT_FALSE(fs::exists(lock_file));
}

// Two handles in one process exclude each other just as two runs would, which lets the test do
// without a second process.
TEST(TryLock, TheLockFollowsTheName) {
  tools::TempDir dir{"brental-lock"};
  const std::string path = dir.path() + "/X.LOCK";
  PosixEnv env;
  std::unique_ptr<FileLock> held;
  const Status busy = Status::failed(EWOULDBLOCK);
  ASSERT_EQ(env.try_lock(path, &held), Status());
  std::unique_ptr<FileLock> other;
  EXPECT_EQ(env.try_lock(path, &other), busy);
  // A holder that removed its file keeps nobody out of a new one.
  fs::remove(path);
  // The first handle is still open here, but its lock belongs to the removed file. The same path
  // now leads to a new file, which can be locked.
  EXPECT_EQ(env.try_lock(path, &other), Status());
  std::unique_ptr<FileLock> third;
  // Refused because of the second handle, which now holds the file under this name.
  EXPECT_EQ(env.try_lock(path, &third), busy);
  // A directory cannot serve as a lock file, and the error tells this apart from a lock that is
  // taken.
  EXPECT_EQ(env.try_lock(dir.path(), &third), Status::failed(EISDIR));
}

}  // namespace
}  // namespace brental
