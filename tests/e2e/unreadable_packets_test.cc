// A packet argument that names no packet Brental can read: a file that is
// no archive, one the user may not read, a directory. Each is said in one
// line of its own, on both reading paths, with no word of MESSAGES.DAT
// and, where the file cannot be read at all, no word of an archiver.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBuiltin = "built-in\n";
// Debian's unzip by its path, which the line about its failure names.
constexpr const char* kUnzip = "/usr/bin/unzip -o -qq [ARCHNAME] -d [TOPATH]\n";
constexpr const char* kRemoving = "Removing temporary directory...";

struct Case {
  const char* what;
  const char* config;
  std::vector<std::string> ours;  // the lines after the banner that are Brental's
};

void expect_ours(const RunResult& run, const Case& c) {
  EXPECT_EQ(run.status, 1) << run.out;
  // The external archiver's own words come between; ours are the rest.
  std::vector<std::string> ours;
  for (const std::string& line : after_banner(run.out)) {
    if (line == "Quick-quit mode on" || line.rfind("ERROR", 0) == 0 || line == kRemoving) {
      ours.push_back(line);
    }
  }
  EXPECT_EQ(ours, c.ours) << run.out;
  EXPECT_EQ(run.out.find("MESSAGES.DAT"), std::string::npos) << run.out;
}

TEST(UnreadablePackets, AFileThatIsNoArchive) {
  const std::string builtin_line =
      "ERROR: BAD.QWK is not an archive the built-in reader knows (ZIP, LHA, 7z, RAR or "
      "cabinet); for ARJ, ARC or ZOO name an external archiver in BRENTAL.CFG.";
  const std::string unzip_line =
      "ERROR: The archiver (/usr/bin/unzip) ended with exit status 9 and unpacked nothing from "
      "BAD.QWK: it is no archive that this archiver reads, or a damaged one.";
  const Case cases[] = {
      {"built-in", kBuiltin, {"Quick-quit mode on", builtin_line}},
      {"unzip", kUnzip, {"Quick-quit mode on", unzip_line, kRemoving}},
  };
  for (const Case& c : cases) {
    for (const std::string& bytes : {std::string("This is a text file, no packet.\r\n"),
                                     std::string(), std::string("\x1f\x8b\x08\0\0\0\0\0", 8)}) {
      SCOPED_TRACE(std::string(c.what) + ": " + bytes);
      Sandbox sandbox;
      sandbox.write_config(c.config);
      sandbox.write_file("BAD.QWK", bytes);
      expect_ours(sandbox.run({"BAD.QWK", "/Q"}), c);
      EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
    }
  }
}

TEST(UnreadablePackets, APacketTheUserMayNotRead) {
  // No archiver is started on it, and none is suggested.
  const std::string line =
      "ERROR: Cannot read BAD.QWK: Permission denied; make it readable for you (chmod u+r, as "
      "its owner).";
  for (const Case& c : {Case{"built-in", kBuiltin, {"Quick-quit mode on", line}},
                        Case{"unzip", kUnzip, {"Quick-quit mode on", line}}}) {
    SCOPED_TRACE(c.what);
    Sandbox sandbox;
    if (!run_under_permissions(sandbox)) GTEST_SKIP() << "running as root without setpriv";
    sandbox.write_config(c.config);
    sandbox.make_packet(one_message_packet(), "BAD.QWK");
    fs::permissions(sandbox.path("BAD.QWK"), fs::perms::none);
    const RunResult run = sandbox.run({"BAD.QWK", "/Q"});
    EXPECT_EQ(after_banner(run.out), c.ours) << run.out;
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK.LOCK"));
  }
}

TEST(UnreadablePackets, ADirectory) {
  const std::string line =
      "ERROR: MAIL.QWK is a directory, not a packet file; name the packets in it: brental "
      "'MAIL.QWK/*.QWK'";
  for (const char* config : {kBuiltin, kUnzip}) {
    SCOPED_TRACE(config);
    Sandbox sandbox;
    sandbox.write_config(config);
    fs::create_directory(sandbox.path("MAIL.QWK"));
    const RunResult run = sandbox.run({"MAIL.QWK", "/Q"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(after_banner(run.out), std::vector<std::string>{line}) << run.out;
  }
}

}  // namespace
}  // namespace brental::testing
