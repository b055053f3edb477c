// The scratch directory TEMPDIR.QWK end to end: removed after every run and
// after the fatal errors that remove it, a directory left over from an
// earlier run, what the removal may never touch, and the packet's files
// found whatever their case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRemoving = "Removing temporary directory...";
constexpr const char* kCreationError =
    "ERROR Creating directory 'TEMPDIR.QWK' -- dir. might already exist!";

std::string last_line(const std::string& out) {
  const std::vector<std::string> lines = lines_of(out);
  return lines.empty() ? "" : lines.back();
}

tools::PacketPlan packet(const std::string& bbs_name = "Scratch BBS", int messages = 2) {
  tools::PacketPlan plan;
  plan.bbs_name = bbs_name;
  tools::ConferencePlan board;
  board.number = 0;
  board.name = "Main Board";
  for (int i = 0; i < messages; ++i) {
    board.messages.push_back(message("12-22-26", "10:15", "Alice", "Bob", "Hello"));
  }
  plan.conferences.push_back(board);
  return plan;
}

// Everything under the sandbox but the scratch directory's contents: each
// path with the content of a regular file, or the kind of entry.
std::map<std::string, std::string> tree_of(const Sandbox& sandbox) {
  std::map<std::string, std::string> tree;
  const fs::path scratch = fs::path(sandbox.work_dir()) / "TEMPDIR.QWK";
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(sandbox.root(), ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path& path = it->path();
    if (path == scratch) {
      if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    std::string kind;
    if (it->is_symlink()) {
      kind = "link to " + fs::read_symlink(path).string();
    } else if (it->is_directory()) {
      kind = "directory";
    } else {
      kind = "file: " + sandbox.read_file(path.string());
    }
    tree[path.string()] = kind;
  }
  return tree;
}

// Every entry of before is still there, unchanged.
void expect_kept(const Sandbox& sandbox, const std::map<std::string, std::string>& before,
                 const std::string& context) {
  const std::map<std::string, std::string> after = tree_of(sandbox);
  for (const auto& [path, kind] : before) {
    const auto it = after.find(path);
    if (it == after.end()) {
      ADD_FAILURE() << context << ": deleted " << path;
    } else {
      EXPECT_EQ(it->second, kind) << context << ": changed " << path;
    }
  }
}

// Files that must outlive every run: in the work directory, beside the
// program, and a directory that links may point at.
void add_bystanders(Sandbox& sandbox) {
  sandbox.write_file("NOTES.TXT", "my notes");
  sandbox.write_file(".hidden", "hidden notes");
  fs::create_directory(sandbox.path("OUTSIDE"));
  sandbox.write_file("OUTSIDE/MESSAGES.DAT", "not a packet file");
  sandbox.write_file("OUTSIDE/KEEP.DAT", "keep");
  sandbox.write_file(sandbox.program_dir() + "/OTHER.DAT", "beside the program");
}

// ---------------------------------------------------------------------------------------------
// Fatal errors while opening a packet.

// Debian's unzip by its path, which the one line about a file it cannot
// read names.
constexpr const char* kUnzipByPath = "/usr/bin/unzip -o -qq [ARCHNAME] -d [TOPATH]\n";

std::string no_archive(const std::string& archiver, int status) {
  return "ERROR: The archiver (" + archiver + ") ended with exit status " + std::to_string(status) +
         " and unpacked nothing from P.QWK: it is no archive that this archiver reads, or a "
         "damaged one.";
}

TEST(ScratchDir, FatalErrorsRemoveIt) {
  // Each on a line of its own, the cleanup's line last.
  const std::string messages_error = "Error: Could not open MESSAGES.DAT !";
  const std::string control_error = "Error: Could not open CONTROL.DAT !";
  struct Case {
    const char* what;
    std::function<void(Sandbox&)> prepare;  // writes the packets (and the archiver)
    std::string expected_error;
    int headers_shown;
  } cases[] = {
      {"no MESSAGES.DAT",
       [](Sandbox& s) {
         tools::PacketPlan plan = packet();
         plan.write_messages = false;
         s.make_packet(plan, "P.QWK");
       },
       messages_error, 0},
      {"no CONTROL.DAT",
       [](Sandbox& s) {
         tools::PacketPlan plan = packet();
         plan.write_control = false;
         s.make_packet(plan, "P.QWK");
       },
       control_error, 0},
      // MESSAGES.DAT is looked for first.
      {"neither MESSAGES.DAT nor CONTROL.DAT",
       [](Sandbox& s) {
         tools::PacketPlan plan = packet();
         plan.write_messages = false;
         plan.write_control = false;
         s.make_packet(plan, "P.QWK");
       },
       messages_error, 0},
      // One line, about the archive: no MESSAGES.DAT is looked for.
      {"not an archive",
       [](Sandbox& s) {
         s.write_file("P.QWK", "plain text, not a zip\n");
         s.write_config(kUnzipByPath);
       },
       no_archive("/usr/bin/unzip", 9), 0},
      {"empty packet file",
       [](Sandbox& s) {
         s.write_file("P.QWK", "");
         s.write_config(kUnzipByPath);
       },
       no_archive("/usr/bin/unzip", 9), 0},
      {"MESSAGES.DAT is a link",
       [](Sandbox& s) {
         s.make_packet(
             packet(), "P.QWK",
             [](const std::string& dir) {
               fs::rename(dir + "/MESSAGES.DAT", dir + "/REAL.DAT");
               fs::create_symlink("REAL.DAT", dir + "/MESSAGES.DAT");
             },
             /*keep_links=*/true);
       },
       messages_error, 0},
      {"CONTROL.DAT is a link",
       [](Sandbox& s) {
         s.make_packet(
             packet(), "P.QWK",
             [](const std::string& dir) {
               fs::rename(dir + "/CONTROL.DAT", dir + "/REAL.DAT");
               fs::create_symlink("REAL.DAT", dir + "/CONTROL.DAT");
             },
             /*keep_links=*/true);
       },
       control_error, 0},
      {"MESSAGES.DAT is a directory",
       [](Sandbox& s) {
         s.make_packet(
             packet(), "P.QWK",
             [](const std::string& dir) {
               fs::rename(dir + "/MESSAGES.DAT", dir + "/REAL.DAT");
               fs::create_directory(dir + "/MESSAGES.DAT");
               fs::copy_file(dir + "/REAL.DAT", dir + "/MESSAGES.DAT/MESSAGES.DAT");
             },
             /*keep_links=*/true);
       },
       messages_error, 0},
      {"archiver that cannot start",
       [](Sandbox& s) {
         s.make_packet(packet(), "P.QWK");
         const std::string archiver = s.root() + "/broken-unzip";
         s.write_file(archiver, "#!/no/such/interpreter\n");
         make_executable(archiver);
         s.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
       },
       messages_error, 0},
      {"archiver that fails",
       [](Sandbox& s) {
         s.make_packet(packet(), "P.QWK");
         const std::string archiver = s.root() + "/failing-unzip";
         s.write_file(archiver, "#!/bin/sh\necho 'cannot unpack'\nexit 3\n");
         make_executable(archiver);
         s.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
       },
       no_archive("ROOT/failing-unzip", 3), 0},
      {"second packet without MESSAGES.DAT",
       [](Sandbox& s) {
         s.make_packet(packet("First BBS"), "A.QWK");
         tools::PacketPlan plan = packet("Second BBS");
         plan.write_messages = false;
         s.make_packet(plan, "P.QWK");
       },
       // The first packet's removal, without a line end, is ended first.
       std::string(kRemoving) + "\n" + messages_error, 1},
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    add_bystanders(sandbox);
    c.prepare(sandbox);
    const auto before = tree_of(sandbox);
    const RunResult run = sandbox.run({"*.QWK", "!LOG.TXT"}, "3");
    EXPECT_EQ(run.status, 1) << c.what << "\n" << run.out;
    std::string expected_error = c.expected_error;
    if (const size_t root = expected_error.find("ROOT"); root != std::string::npos) {
      expected_error.replace(root, 4, sandbox.root());
    }
    EXPECT_NE(run.out.find("\n" + expected_error + "\n"), std::string::npos) << c.what << "\n"
                                                                             << run.out;
    EXPECT_EQ(last_line(run.out), kRemoving) << c.what << "\n" << run.out;
    EXPECT_EQ(run.out.back(), '\n') << c.what << ": the last line is ended";
    EXPECT_EQ(count_of(run.out, "BBS name     : "), c.headers_shown) << c.what << "\n" << run.out;
    // The run made it, so it goes whole (a subdirectory too).
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << c.what;
    // The error texts stay off the log file.
    const std::string log = sandbox.read_file("LOG.TXT");
    EXPECT_EQ(log.find("Error"), std::string::npos) << c.what << "\n" << log;
    EXPECT_EQ(log.find(kRemoving), std::string::npos) << c.what << "\n" << log;
    expect_kept(sandbox, before, c.what);
  }
}

// ---------------------------------------------------------------------------------------------
// A scratch directory left over from an earlier run.

// A scratch directory of an earlier run, with plain files only.
void make_stale_dir(Sandbox& sandbox) {
  fs::create_directory(sandbox.path("TEMPDIR.QWK"));
  sandbox.write_file("TEMPDIR.QWK/MESSAGES.DAT", std::string(1024, 'x'));
  sandbox.write_file("TEMPDIR.QWK/003.NDX", tools::index_record(2, 3) + tools::index_record(2, 3));
  sandbox.write_file("TEMPDIR.QWK/OLD.TXT", "old");
  sandbox.write_file("TEMPDIR.QWK/lower.txt", "old");
}

class LeftOverScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    listing_ = sandbox_.root() + "/listing";
    const std::string archiver = sandbox_.root() + "/noisy-unzip";
    // Says that it runs, notes what the scratch directory holds, unpacks.
    sandbox_.write_file(archiver, "#!/bin/sh\necho 'ARCHIVER STARTED'\nls -A TEMPDIR.QWK > " +
                                      listing_ + "\nexec /usr/bin/unzip \"$@\"\n");
    make_executable(archiver);
    sandbox_.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
    add_bystanders(sandbox_);
    // Conference 3 has no index in the packet, so a stale 003.NDX would be
    // counted.
    tools::PacketPlan plan = packet("Fresh BBS", 2);
    tools::ConferencePlan three;
    three.number = 3;
    three.name = "Three";
    three.write_index = false;
    plan.conferences.push_back(three);
    sandbox_.make_packet(plan, "FRESH.QWK");
  }

  Sandbox sandbox_;
  std::string listing_;
};

TEST_F(LeftOverScratchDir, EmptiedBeforeTheArchiverRuns) {
  make_stale_dir(sandbox_);
  const RunResult run = sandbox_.run({"FRESH.QWK"}, "3");
  ASSERT_EQ(run.status, 0) << run.out;
  const size_t removing = run.out.find(kRemoving);
  const size_t archiver = run.out.find("ARCHIVER STARTED");
  ASSERT_NE(removing, std::string::npos) << run.out;
  ASSERT_NE(archiver, std::string::npos) << run.out;
  EXPECT_LT(removing, archiver) << run.out;
  EXPECT_EQ(sandbox_.read_file(listing_), "");
}

TEST_F(LeftOverScratchDir, RemovedOrRefused) {
  const std::string kLeftOver =
      "Cannot create TEMPDIR.QWK: a directory of that name is left over and holds a subdirectory, "
      "a hidden or a read-only file; remove it yourself.";
  const std::string kLinkInTheWay =
      "Cannot create TEMPDIR.QWK: a symbolic link of that name is in the way; rename or remove it.";
  struct Case {
    const char* what;
    std::function<void(Sandbox&)> make;
    bool read_normally;
    std::vector<std::string> gone;   // relative to the work directory
    std::vector<std::string> stays;  // relative to the work directory
    std::string reason;              // the line after the creation error
  } cases[] = {
      {"plain files", [](Sandbox& s) { make_stale_dir(s); }, true, {"TEMPDIR.QWK"}, {}, ""},
      {"links to a directory and to a file outside",
       [](Sandbox& s) {
         make_stale_dir(s);
         fs::create_directory_symlink("../OUTSIDE", s.path("TEMPDIR.QWK/LINKDIR"));
         fs::remove(s.path("TEMPDIR.QWK/MESSAGES.DAT"));
         fs::create_symlink("../OUTSIDE/MESSAGES.DAT", s.path("TEMPDIR.QWK/MESSAGES.DAT"));
       },
       true,
       {"TEMPDIR.QWK"},
       {},
       ""},
      {"a subdirectory",
       [](Sandbox& s) {
         make_stale_dir(s);
         fs::create_directory(s.path("TEMPDIR.QWK/SUB"));
         s.write_file("TEMPDIR.QWK/SUB/INNER.DAT", "inner");
       },
       false,
       {"TEMPDIR.QWK/OLD.TXT", "TEMPDIR.QWK/003.NDX"},
       {"TEMPDIR.QWK/SUB/INNER.DAT"},
       kLeftOver},
      {"a hidden file",
       [](Sandbox& s) {
         make_stale_dir(s);
         s.write_file("TEMPDIR.QWK/.HIDDEN", "hidden");
       },
       false,
       {"TEMPDIR.QWK/OLD.TXT", "TEMPDIR.QWK/003.NDX"},
       {"TEMPDIR.QWK/.HIDDEN"},
       kLeftOver},
      {"a read-only file",
       [](Sandbox& s) {
         make_stale_dir(s);
         s.write_file("TEMPDIR.QWK/RO.DAT", "read only");
         make_read_only(s.path("TEMPDIR.QWK/RO.DAT"));
       },
       false,
       {"TEMPDIR.QWK/OLD.TXT", "TEMPDIR.QWK/003.NDX"},
       {"TEMPDIR.QWK/RO.DAT"},
       kLeftOver},
      {"a plain file by that name",
       [](Sandbox& s) { s.write_file("TEMPDIR.QWK", "a file, keep it"); },
       false,
       {},
       {"TEMPDIR.QWK"},
       "Cannot create TEMPDIR.QWK: a file of that name is in the way; rename or remove it."},
      {"a link to a directory with files",
       [](Sandbox& s) { fs::create_directory_symlink("OUTSIDE", s.path("TEMPDIR.QWK")); },
       false,
       {},
       {"TEMPDIR.QWK", "OUTSIDE/MESSAGES.DAT", "OUTSIDE/KEEP.DAT"},
       kLinkInTheWay},
      {"a link to a file",
       [](Sandbox& s) { fs::create_symlink("NOTES.TXT", s.path("TEMPDIR.QWK")); },
       false,
       {},
       {"TEMPDIR.QWK", "NOTES.TXT"},
       kLinkInTheWay},
      {"a dangling link",
       [](Sandbox& s) { fs::create_symlink("NOWHERE", s.path("TEMPDIR.QWK")); },
       false,
       {},
       {"TEMPDIR.QWK"},
       kLinkInTheWay},
  };
  for (const Case& c : cases) {
    fs::remove(listing_);
    c.make(sandbox_);
    const auto before = tree_of(sandbox_);
    const std::string plain_file = sandbox_.read_file("TEMPDIR.QWK");
    const RunResult run = sandbox_.run({"FRESH.QWK"}, "3");
    if (c.read_normally) {
      EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
      EXPECT_EQ(sandbox_.read_file(listing_), "") << c.what << ": not emptied";
      EXPECT_NE(run.out.find("BBS name     : Fresh BBS \n"), std::string::npos) << c.what << "\n"
                                                                                << run.out;
      EXPECT_NE(run.out.find("\nProcessing conference #0 [Main Board]...Done   \n"),
                std::string::npos)
          << c.what << "\n"
          << run.out;
      EXPECT_EQ(run.out.find("Processing conference #3"), std::string::npos) << c.what << "\n"
                                                                             << run.out;
      EXPECT_EQ(shown_total(run.out), 2) << c.what << "\n" << run.out;
    } else {
      EXPECT_EQ(run.status, 1) << c.what << "\n" << run.out;
      // The error, then why the directory could not be made.
      const std::vector<std::string> lines = lines_of(run.out);
      ASSERT_GE(lines.size(), 3u) << c.what << "\n" << run.out;
      EXPECT_EQ(lines[lines.size() - 3], kRemoving) << c.what << "\n" << run.out;
      EXPECT_EQ(lines[lines.size() - 2], kCreationError) << c.what << "\n" << run.out;
      EXPECT_EQ(lines.back(), c.reason) << c.what << "\n" << run.out;
      EXPECT_EQ(count_of(run.out, kRemoving), 1) << c.what << "\n" << run.out;
      EXPECT_FALSE(fs::exists(listing_)) << c.what << ": the archiver ran";
      EXPECT_EQ(run.out.find("BBS name"), std::string::npos) << c.what << "\n" << run.out;
      if (fs::is_regular_file(fs::symlink_status(sandbox_.path("TEMPDIR.QWK")))) {
        EXPECT_EQ(sandbox_.read_file("TEMPDIR.QWK"), plain_file) << c.what;
      }
    }
    for (const std::string& path : c.gone)
      EXPECT_FALSE(sandbox_.exists(path)) << c.what << ": " << path;
    for (const std::string& path : c.stays)
      EXPECT_TRUE(sandbox_.exists(path)) << c.what << ": " << path;
    expect_kept(sandbox_, before, c.what);
    // Clear up for the next case.
    std::error_code ignored;
    const fs::path scratch = sandbox_.path("TEMPDIR.QWK");
    if (fs::is_directory(fs::symlink_status(scratch, ignored))) {
      fs::permissions(scratch / "RO.DAT", fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(scratch, ignored);
    } else {
      fs::remove(scratch, ignored);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Where the scratch directory lies, and the packet's files in any case.

TEST(ScratchDir, LiesInTheCurrentDirectory) {
  Sandbox sandbox;
  fs::create_directory(sandbox.path("in"));
  sandbox.make_packet(packet(), "in/P.QWK");
  const std::string where = sandbox.root() + "/where";
  const std::string archiver = sandbox.root() + "/where-unzip";
  sandbox.write_file(archiver, "#!/bin/sh\npwd > " + where + "\nls -d TEMPDIR.QWK >> " + where +
                                   "\nexec /usr/bin/unzip \"$@\"\n");
  make_executable(archiver);
  sandbox.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
  const RunResult run = sandbox.run({"in/P.QWK"}, "3");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(lines_of(sandbox.read_file(where)),
            (std::vector<std::string>{fs::canonical(sandbox.work_dir()).string(), "TEMPDIR.QWK"}));
  EXPECT_EQ(shown_total(run.out), 2);
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  EXPECT_FALSE(sandbox.exists("in/TEMPDIR.QWK"));
}

TEST(ScratchDir, PacketFilesFoundWhateverTheirCase) {
  struct Case {
    std::string messages, control, index;
  } cases[] = {
      {"messages.dat", "control.dat", "000.ndx"},
      {"Messages.Dat", "Control.DAT", "000.Ndx"},
      {"MESSAGES.DAT", "CONTROL.DAT", "000.NDX"},
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    tools::PacketPlan plan = packet("Case BBS", 3);
    plan.messages_name = c.messages;
    plan.control_name = c.control;
    plan.conferences[0].index_name = c.index;
    sandbox.make_packet(plan, "CASE.QWK");
    const RunResult run = sandbox.run({"CASE.QWK"}, "3");
    EXPECT_EQ(run.status, 0) << c.messages << "\n" << run.out;
    EXPECT_NE(run.out.find("BBS name     : Case BBS \n"), std::string::npos) << c.messages;
    EXPECT_NE(run.out.find("\nProcessing conference #0 [Main Board]...Done   \n"),
              std::string::npos)
        << c.messages << "\n"
        << run.out;
    EXPECT_EQ(shown_total(run.out), 3) << c.messages << "\n" << run.out;
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << c.messages;
  }
}

TEST(ScratchDir, LinkedIndexFileCountsAsMissing) {
  Sandbox sandbox;
  tools::PacketPlan plan = packet("Link BBS", 2);
  tools::ConferencePlan linked = plan.conferences[0];
  linked.number = 4;
  linked.name = "Linked";
  plan.conferences.push_back(linked);
  sandbox.make_packet(
      plan, "LINK.QWK",
      [](const std::string& dir) {
        fs::rename(dir + "/004.NDX", dir + "/REAL.NDX");
        fs::create_symlink("REAL.NDX", dir + "/004.NDX");
      },
      /*keep_links=*/true);
  const RunResult run = sandbox.run({"LINK.QWK"}, "3");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\nProcessing conference #0 [Main Board]...Done   \n"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Processing conference #4"), std::string::npos) << run.out;
  EXPECT_EQ(shown_total(run.out), 2) << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

TEST(ScratchDir, GoneAfterANormalRunOfSeveralPackets) {
  Sandbox sandbox;
  add_bystanders(sandbox);
  sandbox.make_packet(packet("One BBS"), "ONE.QWK");
  sandbox.make_packet(packet("Two BBS"), "TWO.QWK");
  const auto before = tree_of(sandbox);
  const RunResult run = sandbox.run({"*.QWK"}, "3");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(shown_total(run.out), 4);
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  expect_kept(sandbox, before, "normal run");
}

}  // namespace
}  // namespace brental::testing
