// The date store in-process: the per-day table, the opening texts on the
// screen model, and the write-back under an Env that
// fails, or dies, at a chosen step.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dates/date_records.h"
#include "dates/date_store.h"
#include "platform/env_posix.h"
#include "support/fault_env.h"
#include "support/screen_model.h"
#include "support/store_dir.h"
#include "support/store_records.h"
#include "tools/temp_dir.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

namespace fs = std::filesystem;
using testing::day_number_record;
using testing::FaultEnv;
using testing::read_file;
using testing::ScreenModel;
using testing::write_file;

// ---------------------------------------------------------------------------
// The per-day table

// A store opened on an empty program directory.
class StoreTest : public testing::StoreDirTest {
 protected:
  void open(DateStore& store) { open_date_store(store, env_, screen_, program_dir_, packet_); }
};

TEST_F(StoreTest, NewDaysAppendInTheOrderOfTheirFirstMessage) {
  write_file(store_file(".BR1"), day_number_record(5, 2449519) + day_number_record(1, 2449500));
  DateStore store;
  open(store);
  for (int32_t day : {2449600, 2449519, 2449601, 2449600, 2449500}) add_day_count(store, day, 1);
  EXPECT_EQ(store.day_table(),
            (std::vector<DayCount>{{6, 2449519}, {2, 2449500}, {2, 2449600}, {1, 2449601}}));
  EXPECT_EQ(store.days_logged(), 4u);
}

TEST_F(StoreTest, TableGrowsBeyondFourThousandDays) {
  DateStore store;
  open(store);
  constexpr int32_t kDays = 20000;
  for (int round = 0; round < 3; ++round) {
    for (int32_t i = 0; i < kDays; ++i) add_day_count(store, 2415020 + i, 1);
  }
  ASSERT_EQ(store.days_logged(), static_cast<size_t>(kDays));
  for (int32_t i = 0; i < kDays; ++i) {
    ASSERT_EQ(store.day_table()[static_cast<size_t>(i)], (DayCount{3, 2415020 + i})) << i;
  }
  write_date_store(store, env_);
  EXPECT_EQ(fs::file_size(store_file(".BR1")), kDays * kDayCountSize);
}

TEST_F(StoreTest, CountsAreThirtyTwoBitAndSaturate) {
  DateStore store;
  open(store);
  add_day_count(store, 2449519, 40000);
  add_day_count(store, 2449519, 40000);
  EXPECT_EQ(store.day_table()[0].count, 80000);
  add_day_count(store, 2449519, INT32_MAX);
  EXPECT_EQ(store.day_table()[0].count, INT32_MAX);
  write_date_store(store, env_);
  EXPECT_EQ(read_file(store_file(".BR1")), day_number_record(32767, 2449519));
}

TEST_F(StoreTest, DuplicateDaysOfADamagedFileAddToTheFirst) {
  write_file(store_file(".BR1"), day_number_record(2, 2449519) + day_number_record(9, 2449400) +
                                     day_number_record(3, 2449519));
  DateStore store;
  open(store);
  add_day_count(store, 2449519, 1);
  EXPECT_EQ(store.day_table(), (std::vector<DayCount>{{3, 2449519}, {9, 2449400}, {3, 2449519}}));
}

TEST_F(StoreTest, SortIsAscendingUnsignedAndKeepsDuplicatesInOrder) {
  write_file(store_file(".BR1"), day_number_record(1, 2449519) + day_number_record(2, -1) +
                                     day_number_record(3, 2449400) + day_number_record(4, 2449519) +
                                     day_number_record(5, 0) + day_number_record(6, INT32_MAX));
  DateStore store;
  open(store);
  const std::vector<DayCount> file_order = store.day_table();
  // Compared as unsigned 32-bit values: -1 is the largest.
  const std::vector<DayCount> ascending = {{5, 0},       {3, 2449400},   {1, 2449519},
                                           {4, 2449519}, {6, INT32_MAX}, {2, -1}};
  EXPECT_EQ(store.day_table(), file_order);
  // The daily list sorts the store itself, so it is written back in that
  // order.
  EXPECT_EQ(store.days_in_order(), ascending);
  EXPECT_EQ(store.day_table(), ascending);
  // The index follows the records: a day added now lands on its record.
  add_day_count(store, 2449400, 10);
  add_day_count(store, 2449519, 10);
  add_day_count(store, 7, 1);
  EXPECT_EQ(
      store.day_table(),
      (std::vector<DayCount>{
          {5, 0}, {13, 2449400}, {11, 2449519}, {4, 2449519}, {6, INT32_MAX}, {2, -1}, {1, 7}}));
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(StoreTest, FirstOpeningCreatesBothFilesAndTheLock) {
  DateStore store;
  open(store);
  // The store's files named with their directory: another packet name cut
  // to the same 8 characters would share them.
  EXPECT_EQ(screen_.written,
            "Opening date data files...\r\n" + store_line() +
                "Reading date datas...0 dates logged already, 0 QWK-s processed so far.\r\n");
  for (const char* extension : {".BR1", ".BR2", ".LCK"}) {
    EXPECT_TRUE(fs::is_regular_file(store_file(extension))) << extension;
    EXPECT_EQ(fs::file_size(store_file(extension)), 0u) << extension;
  }
  EXPECT_EQ(store.counted_conferences, ConferenceRange::all());
  EXPECT_FALSE(store.skip_register);
}

TEST_F(StoreTest, TrailingBytesAreToldAndKeptInABackup) {
  const std::string days = day_number_record(5, 2449519) + "\x01\x02\x03";
  const std::string stamps = std::string(12, 'S') + "\x04\x05";
  write_file(store_file(".BR1"), days);
  write_file(store_file(".BR2"), stamps);
  DateStore store;
  open(store);
  const std::string br1 = store_file(".BR1"), br2 = store_file(".BR2");
  EXPECT_EQ(screen_.written,
            "Opening date data files...\r\n" + store_line() +
                "Reading date datas...1 dates logged already, 1 QWK-s processed so far.\r\n"
                "Warning: " +
                br1 +
                " has 3 bytes after its last whole record; they are not used, and the file as "
                "it is now is kept as " +
                br1 + ".bak when it is rewritten.\r\n" + "Warning: " + br2 +
                " has 2 bytes after its last whole record; they are not used, and the file as "
                "it is now is kept as " +
                br2 + ".bak when it is rewritten.\r\n");
  add_day_count(store, 2449519, 1);
  write_date_store(store, env_);
  EXPECT_EQ(read_file(br1), day_number_record(6, 2449519));
  EXPECT_EQ(read_file(br1 + ".bak"), days);
  EXPECT_EQ(read_file(br2).substr(0, 12), std::string(12, 'S'));
  EXPECT_EQ(fs::file_size(br2), 24u);
  EXPECT_EQ(read_file(br2 + ".bak"), stamps);
}

// The screen text of a failed opening, in two lines.
std::string open_error(const std::string& br1, const std::string& br2, const std::string& path,
                       const std::string& reason) {
  return "ERROR opening date files (" + br1 + "/" + br2 + ") !\r\n" + path + ": " + reason + "\r\n";
}

TEST_F(StoreTest, FilesThatCannotBeUsed) {
  const std::string br1 = store_file(".BR1"), br2 = store_file(".BR2"), lock = store_file(".LCK");
  const std::string record = day_number_record(1, 2449519);
  const std::string gone = dir_.path() + "/gone/";
  const struct {
    const char* what;
    std::function<void()> damage;
    std::string program_dir;
    std::string path;  // the file the second line names
    std::string reason;
  } cases[] = {
      {"per-day file is a directory", [&] { fs::create_directory(br1); }, program_dir_, br1,
       "Is a directory"},
      {"register is a directory", [&] { fs::create_directory(br2); }, program_dir_, br2,
       "Is a directory"},
      {"lock file is a directory", [&] { fs::create_directory(lock); }, program_dir_, lock,
       "Is a directory"},
      {"per-day file is read-only",
       [&] {
         write_file(br1, record);
         fs::permissions(br1, fs::perms::owner_read);
       },
       program_dir_, br1, "the file is read-only"},
      {"register is read-only",
       [&] {
         write_file(br1, record);
         write_file(br2, "");
         fs::permissions(br2, fs::perms::owner_read | fs::perms::group_read);
       },
       program_dir_, br2, "the file is read-only"},
      {"program directory is missing", [] {}, gone, gone + "MYBBS.LCK",
       "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& path : {br1, br2, lock}) {
      std::error_code ignored;
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(path, ignored);
    }
    c.damage();
    const std::string before = fs::is_regular_file(br1) ? read_file(br1) : "";
    DateStore store;
    try {
      open_date_store(store, env_, screen_, c.program_dir, packet_);
      ADD_FAILURE() << "opened";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.screen_text(), open_error(c.program_dir + "MYBBS.BR1",
                                                c.program_dir + "MYBBS.BR2", c.path, c.reason));
      EXPECT_EQ(error.exit_status(), 1);
      EXPECT_EQ(error.cleanup(), ScratchCleanup::remove);
    }
    EXPECT_FALSE(store.is_open());
    if (fs::is_regular_file(br1)) {
      EXPECT_EQ(read_file(br1), before);
    }
  }
}

TEST_F(StoreTest, UnreadableFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "a privileged user reads every file";
  write_file(store_file(".BR1"), day_number_record(1, 2449519));
  fs::permissions(store_file(".BR1"), fs::perms::owner_write);
  DateStore store;
  try {
    open(store);
    ADD_FAILURE() << "opened";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.screen_text(), open_error(store_file(".BR1"), store_file(".BR2"),
                                              store_file(".BR1"), "Permission denied"));
  }
}

TEST_F(StoreTest, ProgramDirectoryNotWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "a privileged user writes every directory";
  // With the files there the store opens, and the write-back says it
  // cannot replace them; without them the opening fails at once.
  {
    DateStore first;
    open(first);
  }
  fs::permissions(dir_.path(), fs::perms::owner_write, fs::perm_options::remove);
  {
    DateStore store;
    open(store);
    add_day_count(store, 2449519, 1);
    try {
      write_date_store(store, env_);
      ADD_FAILURE() << "written";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.screen_text(), "ERROR writing date file " + store_file(".BR2") +
                                         " (Permission denied) ! The date store was not "
                                         "changed.\r\n");
    }
  }
  EXPECT_EQ(read_file(store_file(".BR1")), "");
  fs::permissions(dir_.path(), fs::perms::owner_write, fs::perm_options::add);
  fs::remove(store_file(".BR1"));
  fs::permissions(dir_.path(), fs::perms::owner_write, fs::perm_options::remove);
  DateStore missing;
  try {
    open(missing);
    ADD_FAILURE() << "opened";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.screen_text(), open_error(store_file(".BR1"), store_file(".BR2"),
                                              store_file(".BR1"), "Permission denied"));
  }
  fs::permissions(dir_.path(), fs::perms::owner_write, fs::perm_options::add);
}

// ---------------------------------------------------------------------------
// The lock and the write-back under a failing Env

// The steps of the write-back, counted together: each file written, each
// rename, the directory sync.
constexpr unsigned kWriteBackSteps = FaultEnv::kWrite | FaultEnv::kRename | FaultEnv::kSync;

class WriteBackTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    write_file(store_file(".BR1"), old_days_);
    write_file(store_file(".BR2"), old_register_);
  }

  // Opens the store, adds a day and a count to an old day, and writes it
  // back through env.
  void run_once(Env& env) {
    DateStore store;
    open_date_store(store, env, screen_, program_dir_, packet_);
    add_day_count(store, 2449519, 1);
    add_day_count(store, 2449600, 2);
    write_date_store(store, env);
  }

  // Names of the files in the program directory.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string old_days_ = day_number_record(5, 2449519) + day_number_record(1, 2449400);
  const std::string new_days_ =
      day_number_record(6, 2449519) + day_number_record(1, 2449400) + day_number_record(2, 2449600);
  const std::string old_register_ = std::string(12, 'S');
  const std::vector<std::string> store_files_ = {"MYBBS.BR1", "MYBBS.BR2", "MYBBS.LCK",
                                                 "MYBBS.QWK"};
};

TEST_F(WriteBackTest, EveryFileIsWrittenBeforeAnyIsReplaced) {
  FaultEnv env(env_);
  env.logged = kWriteBackSteps;
  run_once(env);
  EXPECT_EQ(env.log,
            (std::vector<std::string>{"write MYBBS.BR2.tmp", "write MYBBS.BR1.tmp",
                                      "rename MYBBS.BR2.tmp", "rename MYBBS.BR1.tmp", "sync"}));
  EXPECT_EQ(read_file(store_file(".BR1")), new_days_);
  EXPECT_EQ(read_file(store_file(".BR2")).substr(0, 12), old_register_);
  EXPECT_EQ(fs::file_size(store_file(".BR2")), 24u);
  EXPECT_EQ(files(), store_files_);
}

TEST_F(WriteBackTest, AFailedStepSaysSoAndKeepsTheOldStore) {
  const std::string br1 = store_file(".BR1"), br2 = store_file(".BR2");
  const struct {
    std::set<int> steps;  // the steps that fail
    int error;
    std::string text;
    bool registered;  // the register holds the packet afterwards
  } cases[] = {
      // Writing the new register, or the new per-day counts: a full disk.
      {{1},
       ENOSPC,
       "ERROR writing date file " + br2 +
           " (No space left on device) ! The date store was not changed.\r\n",
       false},
      {{2},
       EDQUOT,
       "ERROR writing date file " + br1 +
           " (Disk quota exceeded) ! The date store was not changed.\r\n",
       false},
      // Putting the register in place.
      {{3},
       EIO,
       "ERROR writing date file " + br2 +
           " (Input/output error) ! The date store was not changed.\r\n",
       false},
      // Putting the counts in place, after the register: the old register
      // is put back (steps 5 and 6), so the packet can be counted later.
      {{4},
       EIO,
       "ERROR writing date file " + br1 +
           " (Input/output error) ! The date store was not changed.\r\n",
       false},
      // And when that fails too, the message says what is left.
      {{4, 5},
       EIO,
       "ERROR writing date file " + br1 + " (Input/output error) ! " + br2 +
           " lists this packet, but its days were not added.\r\n",
       true},
      {{4, 6},
       EIO,
       "ERROR writing date file " + br1 + " (Input/output error) ! " + br2 +
           " lists this packet, but its days were not added.\r\n",
       true},
      // The directory sync after both renames.
      {{5},
       EIO,
       "ERROR writing date file " + program_dir_ +
           " (Input/output error) ! The new date store may not be on the disk.\r\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("failing step " + std::to_string(*c.steps.begin()) + " of " +
                 std::to_string(c.steps.size()));
    write_file(br1, old_days_);
    write_file(br2, old_register_);
    FaultEnv env(env_);
    for (int step : c.steps) env.fail(kWriteBackSteps, step, c.error);
    try {
      run_once(env);
      ADD_FAILURE() << "written";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.screen_text(), c.text);
      EXPECT_EQ(error.exit_status(), 1);
      EXPECT_EQ(error.cleanup(), ScratchCleanup::remove);
    }
    const bool synced_fault = c.steps == std::set<int>{5};
    EXPECT_EQ(read_file(br1), synced_fault ? new_days_ : old_days_);
    EXPECT_EQ(read_file(br2).size(), c.registered ? 24u : 12u);
    EXPECT_EQ(read_file(br2).substr(0, 12), old_register_);
    EXPECT_EQ(files(), store_files_);  // no temporary file stays behind
  }
}

// The messages counted go into place after the register and before the
// days; a failure after them puts the register back and takes the new
// file of counted messages away again, so the packet counts later.
TEST_F(WriteBackTest, TheMessagesCountedGoBetweenTheRegisterAndTheDays) {
  const auto count_numbered = [&](Env& env) {
    DateStore store;
    open_date_store(store, env, screen_, program_dir_, packet_);
    store.start_packet(packet_);
    store.set_registration("0,MYBBS");
    store.start_conference(Conference{0, "Main"});
    MessageHeader header{};
    std::memcpy(header.bytes + MessageHeader::kNumber, "5      ", MessageHeader::kNumberWidth);
    store.count_message(header, 2449600);
    write_date_store(store, env);
  };
  FaultEnv env(env_);
  env.logged = kWriteBackSteps;
  count_numbered(env);
  EXPECT_EQ(env.log,
            (std::vector<std::string>{"write MYBBS.BR2.tmp", "write MYBBS.BR3.tmp",
                                      "write MYBBS.BR1.tmp", "rename MYBBS.BR2.tmp",
                                      "rename MYBBS.BR3.tmp", "rename MYBBS.BR1.tmp", "sync"}));
  const std::string counted = read_file(store_file(".BR3"));
  EXPECT_GT(counted.size(), 16u);

  const std::string br1 = store_file(".BR1");
  for (int step : {5, 6}) {  // the rename of the messages counted, of the days
    SCOPED_TRACE("failing step " + std::to_string(step));
    write_file(br1, old_days_);
    write_file(store_file(".BR2"), old_register_);
    fs::remove(store_file(".BR3"));
    FaultEnv failing(env_);
    failing.fail(kWriteBackSteps, step, EIO);
    try {
      count_numbered(failing);
      ADD_FAILURE() << "written";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.screen_text(),
                "ERROR writing date file " + (step == 5 ? store_file(".BR3") : br1) +
                    " (Input/output error) ! The date store was not changed.\r\n");
    }
    EXPECT_EQ(read_file(br1), old_days_);
    EXPECT_EQ(read_file(store_file(".BR2")), old_register_);
    EXPECT_EQ(files(), store_files_);  // no file of counted messages, no temporary file
  }
}

TEST_F(WriteBackTest, AKillAtAnyStepLeavesEachFileOldOrNew) {
  // The full write-back has five steps; a kill before each one, and after
  // the last, must leave both files whole.
  const std::string br1 = store_file(".BR1"), br2 = store_file(".BR2");
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    write_file(br1, old_days_);
    write_file(br2, old_register_);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FaultEnv env(env_);
      env.die_at(kWriteBackSteps, step);
      try {
        run_once(env);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), step <= 5 ? FaultEnv::kDiedStatus : 0);
    const std::string days = read_file(br1);
    const std::string stamps = read_file(br2);
    EXPECT_TRUE(days == old_days_ || days == new_days_);
    EXPECT_TRUE(stamps == old_register_ ||
                (stamps.size() == 24 && stamps.substr(0, 12) == old_register_));
    // The counts never go in without the register: that would count the
    // packet twice without a question.
    EXPECT_FALSE(days == new_days_ && stamps == old_register_);
    // The next run reads a whole store, whatever was left behind.
    DateStore next;
    ScreenModel screen("n");
    open_date_store(next, env_, screen, program_dir_, packet_);
    EXPECT_EQ(next.days_logged(), days == old_days_ ? 2u : 3u);
  }
}

TEST_F(StoreTest, WaitsWhileAnotherRunHoldsTheStore) {
  FaultEnv env(env_);
  env.fail(FaultEnv::kLock, 1, EWOULDBLOCK, "", 3);
  DateStore store;
  open_date_store(store, env, screen_, program_dir_, packet_);
  EXPECT_EQ(screen_.written,
            "Opening date data files...\r\n" + store_line() +
                "Waiting for another run of Brental to finish with " + store_file(".BR1") +
                "... (Ctrl-C stops)\r\n"
                "Reading date datas...0 dates logged already, 0 QWK-s processed so far.\r\n");
  EXPECT_EQ(env.sleeps, 3);
  EXPECT_TRUE(store.is_open());
}

TEST_F(StoreTest, NothingIsWrittenUnlessWriteBackRuns) {
  write_file(store_file(".BR1"), day_number_record(5, 2449519));
  {
    DateStore store;
    open(store);
    add_day_count(store, 2449519, 1);
    add_day_count(store, 2449700, 1);
  }  // the store goes without write_date_store, as on a fatal error
  EXPECT_EQ(read_file(store_file(".BR1")), day_number_record(5, 2449519));
  EXPECT_EQ(read_file(store_file(".BR2")), "");
}

}  // namespace
}  // namespace brental
