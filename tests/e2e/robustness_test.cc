// Broken and hostile packets, and the faults a run may meet: every run ends
// in time with status 0 or 1, never by a signal, and leaves no scratch
// directory behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/pipe_run.h"
#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

// Every report and both searches, then Escape; spare keys for pauses are
// ignored by the menu.
const std::string kEveryReport = "1x2x3x4xxxx5xxxx6xxxx7x8Hello\nxxxx9Alice\nxxxxAx\x1b";

void overwrite(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

std::string bytes_of(size_t n, uint64_t seed) {
  std::string text(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    text[i] = static_cast<char>(seed >> 56);
  }
  return text;
}

tools::PacketPlan small_packet() {
  tools::PacketPlan plan;
  for (int number : {0, 3, 7}) {
    tools::ConferencePlan c;
    c.number = number;
    c.name = "Area " + std::to_string(number);
    for (int i = 0; i < 4; ++i) {
      c.messages.push_back(message("12-21-26", "10:15", "Alice", "Bob", "Hello"));
    }
    plan.conferences.push_back(c);
  }
  return plan;
}

TEST(Robustness, BrokenPackets) {
  using Edit = std::function<void(const std::string& dir)>;
  struct Case {
    const char* comment;
    Edit edit;
  } cases[] = {
      {"CONTROL.DAT empty", [](const std::string& d) { overwrite(d + "/CONTROL.DAT", ""); }},
      {"CONTROL.DAT of random bytes",
       [](const std::string& d) { overwrite(d + "/CONTROL.DAT", bytes_of(5000, 1)); }},
      {"CONTROL.DAT missing", [](const std::string& d) { fs::remove(d + "/CONTROL.DAT"); }},
      {"CONTROL.DAT with NUL bytes in every line",
       [](const std::string& d) {
         overwrite(d + "/CONTROL.DAT", repeated(std::string("\0x\0\r\n", 5), 40));
       }},
      {"line 11 promises 32767 conferences",
       [](const std::string& d) {
         overwrite(d + "/CONTROL.DAT", repeated("X\r\n", 10) + "32766\r\n0\r\nMain\r\n");
       }},
      {"10,000 conferences, none with an index file",
       [](const std::string& d) {
         std::string control = repeated("X\r\n", 10) + "9999\r\n";
         for (int i = 0; i < 10000; ++i) control += std::to_string(i + 100) + "\r\nArea\r\n";
         overwrite(d + "/CONTROL.DAT", control);
       }},
      {"MESSAGES.DAT of random bytes",
       [](const std::string& d) { overwrite(d + "/MESSAGES.DAT", bytes_of(128 * 500 + 77, 2)); }},
      {"MESSAGES.DAT empty", [](const std::string& d) { overwrite(d + "/MESSAGES.DAT", ""); }},
      {"MESSAGES.DAT missing", [](const std::string& d) { fs::remove(d + "/MESSAGES.DAT"); }},
      {"index files of random bytes",
       [](const std::string& d) {
         for (const char* name : {"/000.NDX", "/003.NDX", "/007.NDX"}) {
           overwrite(d + name, bytes_of(4003, name[3]));
         }
       }},
      {"index records pointing anywhere",
       [](const std::string& d) {
         std::string records;
         for (float block : {0.0f, -1.0f, 1.0f, 1.5f, 1e9f, 3e38f, 2.0f, 16777216.0f}) {
           records += tools::index_record(block, 0);
         }
         records += std::string("\x00\x00\xC0\x7F\x00\xFF\xFF\xFF\xFF\x00", 10);  // NaN-like
         overwrite(d + "/000.NDX", records);
       }},
      {"every file empty",
       [](const std::string& d) {
         for (const auto& entry : fs::directory_iterator(d)) overwrite(entry.path().string(), "");
       }},
      {"no index files and MESSAGES.DAT of garbage",
       [](const std::string& d) {
         for (const char* name : {"/000.NDX", "/003.NDX", "/007.NDX"}) fs::remove(d + name);
         overwrite(d + "/MESSAGES.DAT", bytes_of(128 * 2000, 3));
       }},
      {"names and header lines full of control bytes and tildes",
       [](const std::string& d) {
         overwrite(d + "/CONTROL.DAT", repeated("~\x1b[2J~~\x07\x08\t~\r\n", 10) +
                                           "2\r\n0\r\n~\x1b]0;x\x07~\r\n3\r\n" +
                                           std::string(200, '~') + "\r\n7\r\n\x1b[31m\r\n");
         std::string messages = tools::build_header(
             message("12-21-26", "10:15", "~\x1b[1m~", "\x1b]2;owned\x07", "~~~"), 0);
         overwrite(d + "/MESSAGES.DAT", std::string(128, ' ') + messages);
         overwrite(d + "/000.NDX", tools::index_record(2, 0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    Sandbox sandbox;
    sandbox.make_packet(small_packet(), "BROKEN.QWK", c.edit);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"BROKEN.QWK", "!LOG"},
          std::vector<std::string>{"BROKEN.QWK", "/Q"}}) {
      const RunResult run = sandbox.run(arguments, kEveryReport);
      EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << "\n" << run.out << run.err;
      EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << run.out;
      // Nothing from the packet reaches the output as a control byte.
      EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
      EXPECT_EQ(run.out.find('\x07'), std::string::npos);
    }
  }
}

// The archiver puts the packet's files one directory down: MESSAGES.DAT is
// missing, and the subdirectory keeps TEMPDIR.QWK in place, as removal
// never deletes what it did not expect; the next run says how to mend it.
TEST(Robustness, ArchiverLeavesItsFilesInASubdirectory) {
  Sandbox sandbox;
  sandbox.make_packet(small_packet(), "MYBBS.QWK");
  sandbox.write_config("unzip -o -qq [ARCHNAME] -d [TOPATH]sub\n");
  const RunResult run = sandbox.run({"MYBBS.QWK", "/Q"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("Error: Could not open MESSAGES.DAT !"), std::string::npos) << run.out;
  // The run made the scratch directory, so it removes it whole; the next
  // run is not stopped by it.
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
  sandbox.write_config(kUnzipConfig);
  const RunResult next = sandbox.run({"MYBBS.QWK", "/Q"});
  EXPECT_EQ(next.status, 0) << next.out;
}

TEST(Robustness, StandardInputClosed) {
  Sandbox sandbox;
  sandbox.make_packet(small_packet(), "MYBBS.QWK");
  // No keys at all: the end of input is Escape at the menu.
  const RunResult run = sandbox.run({"MYBBS.QWK"}, "");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

// Ctrl-C while the headers are read: the run ends at once, as a fatal error
// does, with the scratch directory removed and status 130.
TEST(Robustness, InterruptDuringTheAccounting) {
  // Thousands of conferences whose index records all name the same header:
  // a small packet that takes a while to count.
  tools::PacketPlan plan;
  std::string records;
  for (int i = 0; i < 400; ++i) records += tools::index_record(2, 0);
  for (int number = 0; number < 3000; ++number) {
    tools::ConferencePlan c;
    c.number = number;
    c.name = "Area";
    if (number == 0) c.messages.push_back(message("12-21-26", "10:15", "Alice", "Bob", "Hi"));
    c.raw_index = records;
    plan.conferences.push_back(c);
  }
  Sandbox sandbox;
  sandbox.make_packet(plan, "SLOW.QWK");
  PipeRun run(sandbox, {"SLOW.QWK"});
  ASSERT_TRUE(run.wait_for_output("Processing conference #0 [Area]...Done")) << run.output();
  run.send_signal(SIGINT);
  EXPECT_EQ(run.finish(), 130) << run.output().substr(run.output().size() - 2000);
  EXPECT_EQ(run.output().find("ESC - quit"), std::string::npos);  // no menu
  EXPECT_NE(run.output().find("Interrupted."), std::string::npos);
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

}  // namespace
}  // namespace brental::testing
