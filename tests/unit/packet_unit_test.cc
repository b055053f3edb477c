// The pieces of packet access that can be checked without running the
// program: block numbers of index records, the archiver's argument vector,
// and what emptying the scratch directory may and may not delete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "packet/message_header.h"
#include "packet/packet_reader.h"
#include "packet/scratch_dir.h"
#include "platform/env_posix.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

namespace fs = std::filesystem;

std::string hex(const uint8_t bytes[4]) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

IndexRecord record_of(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  IndexRecord record{};
  record.block[0] = b0;
  record.block[1] = b1;
  record.block[2] = b2;
  record.block[3] = b3;
  record.conference = 0;
  return record;
}

// ---------------------------------------------------------------------------------------------
// Microsoft Binary Format block numbers.

TEST(MbfToFloat, KnownValues) {
  struct Case {
    uint8_t bytes[4];
    float value;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x81}, 1.0f},
      {{0x00, 0x00, 0x00, 0x82}, 2.0f},
      {{0x00, 0x00, 0x40, 0x82}, 3.0f},
      {{0x00, 0x00, 0x20, 0x83}, 5.0f},
      {{0x00, 0x00, 0x48, 0x87}, 100.0f},
      {{0x00, 0x00, 0x80, 0x82}, -2.0f},  // sign bit in byte 2
      {{0x00, 0x00, 0x00, 0x80}, 0.5f},
      {{0x00, 0x00, 0x20, 0x82}, 2.5f},
      {{0x01, 0x00, 0x00, 0x98}, 8388609.0f},              // the lowest mantissa byte counts
      {{0x00, 0x01, 0x00, 0x90}, 32769.0f},                // and the middle one
      {{0x00, 0x00, 0x00, 0x03}, std::ldexp(1.0f, -126)},  // lowest exponent with a plain value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mbf_to_float(c.bytes), c.value) << hex(c.bytes);
  }
}

TEST(BlockNumberOf, OnlyWholeNumbersWithinTheFile) {
  constexpr uint64_t kBlocks = 100;  // MESSAGES.DAT of 100 blocks
  struct Case {
    IndexRecord record;
    uint64_t block;
  } cases[] = {
      {record_of(0x00, 0x00, 0x00, 0x81), 1},    // the packet's own header block
      {record_of(0x00, 0x00, 0x00, 0x82), 2},    // the first message header
      {record_of(0x00, 0x00, 0x40, 0x82), 3},    // a mantissa bit in byte 2
      {record_of(0x00, 0x00, 0x48, 0x87), 100},  // the last block of the file
      {record_of(0x00, 0x00, 0x4A, 0x87), 0},    // 101: beyond the end
      {record_of(0x00, 0x00, 0x00, 0x00), 0},    // zero
      {record_of(0xFF, 0xFF, 0x7F, 0x00), 0},    // exponent byte 0 with a mantissa
      {record_of(0x00, 0x00, 0x00, 0x01), 0},    // exponent 1: would be infinity as IEEE
      {record_of(0x00, 0x00, 0x40, 0x01), 0},    // exponent 1 with a mantissa: NaN as IEEE
      {record_of(0xFF, 0xFF, 0x7F, 0x02), 0},    // exponent 2: a subnormal as IEEE
      {record_of(0x00, 0x00, 0x80, 0x82), 0},    // -2
      {record_of(0x00, 0x00, 0x80, 0x81), 0},    // -1
      {record_of(0x00, 0x00, 0x20, 0x82), 0},    // 2.5
      {record_of(0x00, 0x00, 0x00, 0x80), 0},    // 0.5
      {record_of(0x01, 0x00, 0x48, 0x87), 0},    // 100 and a little: a fraction
      {record_of(0x00, 0x00, 0x00, 0xA0), 0},    // 2^31
      {record_of(0x00, 0x00, 0x00, 0xFF), 0},    // 2^126
      {record_of(0xFF, 0xFF, 0xFF, 0xFF), 0},    // the most negative value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(block_number_of(c.record, kBlocks), c.block) << hex(c.record.block);
  }
}

TEST(BlockNumberOf, ConferenceByteHasNoEffect) {
  IndexRecord record = record_of(0x00, 0x00, 0x40, 0x82);
  for (int conference : {0, 5, 255}) {
    record.conference = static_cast<uint8_t>(conference);
    EXPECT_EQ(block_number_of(record, 10), 3u) << "conference byte " << conference;
  }
}

TEST(BlockNumberOf, EmptyMessagesFileHasNoBlocks) {
  EXPECT_EQ(block_number_of(record_of(0x00, 0x00, 0x00, 0x81), 0), 0u);
}

// The block number is read with integers; it must be the whole number the
// MBF single holds, by the float reading, for every record.
TEST(BlockNumberOf, AgreesWithTheFloatReading) {
  const auto by_float = [](const IndexRecord& record, uint64_t max_block) -> uint64_t {
    if (record.block[3] < 3) return 0;
    const double value = mbf_to_float(record.block);
    if (!(value >= 1.0) || !(value <= static_cast<double>(max_block))) return 0;
    return std::floor(value) == value ? static_cast<uint64_t>(value) : 0;
  };
  uint64_t seed = 7;
  for (int i = 0; i < 2000000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    IndexRecord record =
        record_of(static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 32),
                  static_cast<uint8_t>(seed >> 40), static_cast<uint8_t>(seed >> 56));
    // Most random exponents give no block at all: keep half of them near
    // the whole numbers a file can hold.
    if (i % 2 == 0) record.block[3] = static_cast<uint8_t>(129 + (seed >> 16) % 28);
    // Small values with few mantissa bits, which are whole numbers.
    if (i % 4 == 1) record.block[0] = record.block[1] = 0;
    for (uint64_t max_block : {uint64_t{0}, uint64_t{1000}, uint64_t{1} << 24, uint64_t{1} << 40}) {
      ASSERT_EQ(block_number_of(record, max_block), by_float(record, max_block))
          << hex(record.block) << " within " << max_block;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The archiver's argument vector.

// rest as the lookup leaves it: its leading blank included.
ArchiverCommand unzip_with(const std::string& rest) { return {"/usr/bin/unzip", rest}; }

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "<" + word + ">";
  return text;
}

TEST(ArchiverArguments, WordsAndPlaceholders) {
  using Words = std::vector<std::string>;
  const std::string unzip = "/usr/bin/unzip";
  struct Case {
    std::string rest, packet;
    Words expected;
  } cases[] = {
      // The usual template.
      {" -o -qq [ARCHNAME] -d [TOPATH]",
       "MYBBS.QWK",
       {unzip, "-o", "-qq", "MYBBS.QWK", "-d", "TEMPDIR.QWK/"}},
      // Runs of blanks separate like one; none at the ends gives an empty word.
      {"   -o    -qq   [ARCHNAME]  -d    [TOPATH]   ",
       "MYBBS.QWK",
       {unzip, "-o", "-qq", "MYBBS.QWK", "-d", "TEMPDIR.QWK/"}},
      // A tab is part of a word.
      {" -o\t-qq [ARCHNAME]", "MYBBS.QWK", {unzip, "-o\t-qq", "MYBBS.QWK"}},
      {" [ARCHNAME]\t[TOPATH]", "MYBBS.QWK", {unzip, "MYBBS.QWK\tTEMPDIR.QWK/"}},
      // Only the first occurrence of each placeholder is filled in.
      {" [ARCHNAME] [ARCHNAME] -d [TOPATH] [TOPATH]",
       "MYBBS.QWK",
       {unzip, "MYBBS.QWK", "[ARCHNAME]", "-d", "TEMPDIR.QWK/", "[TOPATH]"}},
      {" x[ARCHNAME]y[ARCHNAME]", "MYBBS.QWK", {unzip, "xMYBBS.QWKy[ARCHNAME]"}},
      // Placeholders inside a word.
      {" -d[TOPATH] [TOPATH]x", "P.QWK", {unzip, "-dTEMPDIR.QWK/", "[TOPATH]x"}},
      {" [TOPATH][ARCHNAME]", "P.QWK", {unzip, "TEMPDIR.QWK/P.QWK"}},
      // A path with blanks stays one argument.
      {" -o [ARCHNAME] -d [TOPATH]",
       "my packets/MY  BBS .QWK",
       {unzip, "-o", "my packets/MY  BBS .QWK", "-d", "TEMPDIR.QWK/"}},
      {" -o [ARCHNAME] -d [TOPATH]", " lead.qwk", {unzip, "-o", " lead.qwk", "-d", "TEMPDIR.QWK/"}},
      // A path starting with '-' cannot be read as an option.
      {" -o [ARCHNAME] -d [TOPATH]", "-x.qwk", {unzip, "-o", "./-x.qwk", "-d", "TEMPDIR.QWK/"}},
      {" [ARCHNAME]", "-dir/-x.qwk", {unzip, "./-dir/-x.qwk"}},
      {" [ARCHNAME]", "/abs/-x.qwk", {unzip, "/abs/-x.qwk"}},
      {" [ARCHNAME]", "dir/-x.qwk", {unzip, "dir/-x.qwk"}},
      // A path that holds a placeholder's name is used as it is.
      {" -o [ARCHNAME] -d [TOPATH]",
       "[TOPATH].QWK",
       {unzip, "-o", "[TOPATH].QWK", "-d", "TEMPDIR.QWK/"}},
      {" -d [TOPATH] [ARCHNAME]",
       "a[TOPATH]b.QWK",
       {unzip, "-d", "TEMPDIR.QWK/", "a[TOPATH]b.QWK"}},
      {" [ARCHNAME] [ARCHNAME]", "[ARCHNAME].QWK", {unzip, "[ARCHNAME].QWK", "[ARCHNAME]"}},
      {" [ARCHNAME]", "[TOPATH]", {unzip, "[TOPATH]"}},
      // Without placeholders the words go as written.
      {" -l", "MYBBS.QWK", {unzip, "-l"}},
      {" ", "MYBBS.QWK", {unzip}},
      {"", "MYBBS.QWK", {unzip}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(archiver_arguments(unzip_with(c.rest), c.packet, "TEMPDIR.QWK"), c.expected)
        << "rest: [" << c.rest << "] packet: [" << c.packet << "]\ngot: "
        << joined(archiver_arguments(unzip_with(c.rest), c.packet, "TEMPDIR.QWK"));
  }
}

TEST(ArchiverArguments, AtMostFortyWords) {
  auto rest_of = [](int words, const std::string& tail) {
    std::string rest;
    for (int i = 1; i <= words; ++i) rest += " w" + std::to_string(i);
    return rest + tail;
  };
  struct Case {
    int words;         // plain words before the tail
    std::string tail;  // appended after them
    size_t size;       // expected vector size, argv[0] included
    std::string last;  // expected last word
  } cases[] = {
      {39, "", 40, "w39"},  // exactly 40 in all: all kept
      {40, "", 40, "w39"},  // one too many: the 40th plain word goes
      {60, "", 40, "w39"},
      {38, " [ARCHNAME]", 40, "P.QWK"},          // the placeholder is the 40th word
      {39, " [ARCHNAME]", 40, "w39"},            // the placeholder is dropped with its word
      {38, "    [ARCHNAME]     ", 40, "P.QWK"},  // blanks make no words
  };
  for (const Case& c : cases) {
    const std::string rest = rest_of(c.words, c.tail);
    const std::vector<std::string> words =
        archiver_arguments(unzip_with(rest), "P.QWK", "TEMPDIR.QWK");
    ASSERT_EQ(words.size(), c.size) << "rest: " << rest << "\ngot: " << joined(words);
    EXPECT_EQ(words.front(), "/usr/bin/unzip");
    EXPECT_EQ(words.back(), c.last) << "rest: " << rest;
    for (const std::string& word : words) EXPECT_FALSE(word.empty()) << rest;
  }
  // A first word held back by the cap never fills in its placeholder.
  const std::vector<std::string> words =
      archiver_arguments(unzip_with(rest_of(45, " [ARCHNAME]")), "P.QWK", "TEMPDIR.QWK");
  for (const std::string& word : words) EXPECT_NE(word, "P.QWK");
}

// ---------------------------------------------------------------------------------------------
// Emptying the scratch directory with the real file system.

// Each case in a temporary directory of its own, named by its full path:
// the program never changes its working directory, and neither do the tests.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = root_;
    cwd_ = fs::current_path();
  }
  void TearDown() override { EXPECT_EQ(fs::current_path(), cwd_); }

  // A path inside the case's directory.
  static std::string at(const std::string& relative) { return (base_ / relative).string(); }

  static void write(const std::string& path, const std::string& content = "data") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
  }

  static bool present(const std::string& relative) {
    std::error_code ignored;
    return fs::symlink_status(at(relative), ignored).type() != fs::file_type::not_found;
  }

  static void make_read_only(const std::string& path) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }

  // A directory beside the scratch directory whose files must survive.
  static void make_outside_dir() {
    fs::create_directory(at("OUTSIDE"));
    write(at("OUTSIDE/KEEP.DAT"));
    write(at("OUTSIDE/MESSAGES.DAT"));
  }

  static void expect_outside_intact(const std::string& context) {
    EXPECT_TRUE(fs::is_regular_file(at("OUTSIDE/KEEP.DAT"))) << context;
    EXPECT_TRUE(fs::is_regular_file(at("OUTSIDE/MESSAGES.DAT"))) << context;
  }

  PosixEnv env_;
  testing::TempDir temp_dir_{"brental-scratch"};
  const std::string root_ = temp_dir_.path();
  fs::path cwd_;
  static inline fs::path base_;
};

TEST_F(ScratchDirTest, WhatRemovalDeletes) {
  struct Case {
    const char* what;
    void (*fill)();                 // fills TEMPDIR.QWK (created before)
    std::vector<std::string> gone;  // deleted, relative to the temp directory
    std::vector<std::string> stays;
    bool directory_removed;
  } cases[] = {
      {"plain files",
       [] {
         write(at("TEMPDIR.QWK/MESSAGES.DAT"));
         write(at("TEMPDIR.QWK/CONTROL.DAT"));
         write(at("TEMPDIR.QWK/000.NDX"));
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
         make_read_only(at("TEMPDIR.QWK/READONLY.DAT"));
       },
       {"TEMPDIR.QWK/MESSAGES.DAT"},
       {"TEMPDIR.QWK/READONLY.DAT"},
       false},
      {"a subdirectory with files",
       [] {
         write(at("TEMPDIR.QWK/MESSAGES.DAT"));
         fs::create_directory(at("TEMPDIR.QWK/SUB"));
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
    base_ = case_dir;
    ASSERT_TRUE(fs::create_directory(at("TEMPDIR.QWK"))) << c.what;
    c.fill();
    testing::ScreenModel screen;
    remove_scratch_dir(env_, screen, at("TEMPDIR.QWK"));
    EXPECT_EQ(screen.text(0), "Removing temporary directory...") << c.what;
    EXPECT_EQ(screen.row(), 0) << c.what << ": no line break";
    for (const std::string& path : c.gone) EXPECT_FALSE(present(path)) << c.what << ": " << path;
    for (const std::string& path : c.stays) EXPECT_TRUE(present(path)) << c.what << ": " << path;
    EXPECT_EQ(!present("TEMPDIR.QWK"), c.directory_removed) << c.what;
    base_ = root_;
  }
}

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
    EXPECT_TRUE(present("TEMPDIR.QWK")) << c.what;
    expect_outside_intact(c.what);
    EXPECT_TRUE(fs::is_regular_file(at("OUTSIDE/SUB/INNER.DAT"))) << c.what;
    EXPECT_TRUE(fs::is_regular_file(at("BESIDE.DAT"))) << c.what;
    fs::remove(at("TEMPDIR.QWK"));
  }
}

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
    write(at("A.DAT"));  // the same name outside the directory
    delete_matching(env_, at("TEMPDIR.QWK"), c.pattern);
    for (const std::string& name : c.gone) {
      EXPECT_FALSE(present("TEMPDIR.QWK/" + name)) << c.pattern << ": " << name;
    }
    for (const std::string& name : c.stays) {
      EXPECT_TRUE(present("TEMPDIR.QWK/" + name)) << c.pattern << ": " << name;
    }
    EXPECT_TRUE(fs::is_regular_file(at("A.DAT"))) << c.pattern;
    fs::permissions(at("TEMPDIR.QWK/RO.DAT"), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(at("TEMPDIR.QWK"));
  }
}

TEST_F(ScratchDirTest, DeleteMatchingOnAMissingDirectoryDoesNothing) {
  write(at("A.DAT"));
  delete_matching(env_, at("TEMPDIR.QWK"), "*.*");
  EXPECT_TRUE(fs::is_regular_file(at("A.DAT")));
}

TEST(ScratchLock, OneRunAtATimeAndNoFileLeft) {
  testing::TempDir dir{"brental-lock"};
  const std::string scratch = dir.path() + "/TEMPDIR.QWK";
  const std::string lock_file = scratch + ".LOCK";
  PosixEnv env;
  testing::ScreenModel screen;
  {
    ScratchLock first(env, screen, scratch);
    EXPECT_TRUE(fs::is_regular_file(lock_file));
    try {
      ScratchLock second(env, screen, scratch);
      ADD_FAILURE() << "a second lock was taken";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.screen_text(), "another run is using TEMPDIR.QWK in this directory\r\n");
      EXPECT_EQ(error.cleanup(), ScratchCleanup::keep);
      EXPECT_EQ(error.exit_status(), 1);
    }
    // The refused one leaves the holder's file alone.
    EXPECT_TRUE(fs::is_regular_file(lock_file));
  }
  EXPECT_FALSE(fs::exists(lock_file));
  { ScratchLock again(env, screen, scratch); }
  EXPECT_FALSE(fs::exists(lock_file));
}

TEST(TryLock, TheLockFollowsTheName) {
  testing::TempDir dir{"brental-lock"};
  const std::string path = dir.path() + "/X.LOCK";
  PosixEnv env;
  std::unique_ptr<FileLock> held;
  ASSERT_EQ(env.try_lock(path, &held, nullptr), LockResult::locked);
  std::unique_ptr<FileLock> other;
  EXPECT_EQ(env.try_lock(path, &other, nullptr), LockResult::busy);
  // A holder that removed its file keeps nobody out of a new one.
  fs::remove(path);
  EXPECT_EQ(env.try_lock(path, &other, nullptr), LockResult::locked);
  std::unique_ptr<FileLock> third;
  EXPECT_EQ(env.try_lock(path, &third, nullptr), LockResult::busy);
  int error = 0;
  EXPECT_EQ(env.try_lock(dir.path(), &third, &error), LockResult::failed);
  EXPECT_EQ(error, EISDIR);
}

}  // namespace
}  // namespace brental
