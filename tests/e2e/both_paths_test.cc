// Every packet that the other end-to-end tests build (collected by
// Sandbox::make_packet while they run) read through both packet paths:
// unzip into the scratch directory, and the built-in reader. The screen,
// the log, the list file, the date store and the JSON document, with and
// without --full-names, must be the same byte for byte; the screen may
// differ only where the external path says that it removes its scratch
// directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kListTemplate =
    "[QWK-FILE] [QWK-BBS] [QWK-DATE] [QWK-TIME] [QWK-AREA] [MSG-NUM] [MSG-FROM]\x7F[MSG-TO] "
    "[MSG-SUBJECT] [MSG-DATE] [MSG-TIME] [MSG-PRIVATE]";

std::string config(const std::string& first_line) {
  return first_line + "\n" + kListTemplate + "\nno\n";
}

// What one run of the reports leaves behind.
struct ReportRun {
  int status = -1;
  std::string screen, list, log, json;
};

// Everything a path leaves behind for one packet.
struct Outcome {
  ReportRun reports, full;  // full: with --full-names
  std::string counted_screen, counted_json, days, register_;
  int counted_status = -1;
};

// The reports and both searches, with the list, log and JSON written.
ReportRun run_reports(Sandbox& sandbox, std::vector<std::string> long_options,
                      const std::string& keys) {
  for (const char* file : {"R.LST", "R.LOG", "R.JSON"}) fs::remove(sandbox.path(file));
  // A scratch directory that the external path could not remove (a packet
  // holding a subdirectory) is its own affair, not the packet's.
  fs::remove_all(sandbox.path("TEMPDIR.QWK"));
  long_options.insert(long_options.end(), {"--json", "R.JSON", "PACKET.QWK", "@R.LST", "!R.LOG"});
  const RunResult result = sandbox.run(long_options, keys);
  ReportRun run;
  run.status = result.status;
  run.screen = without_scratch_lines(result.out + result.err);
  run.list = sandbox.read_file("R.LST");
  run.log = sandbox.read_file("R.LOG");
  run.json = sandbox.read_file("R.JSON");
  return run;
}

void expect_same(const ReportRun& builtin, const ReportRun& external, const std::string& what) {
  EXPECT_EQ(builtin.status, external.status) << what;
  EXPECT_EQ(builtin.screen, external.screen) << what;
  EXPECT_EQ(builtin.list, external.list) << what;
  EXPECT_EQ(builtin.log, external.log) << what;
  EXPECT_EQ(builtin.json, external.json) << what;
}

// Three runs: the reports and both searches with the list, log and JSON
// written, once more with the full names; then count-it mode, which writes
// the date store.
Outcome read_with(Sandbox& sandbox, const std::string& first_line, const std::string& keys) {
  sandbox.write_config(config(first_line));
  for (const char* file : {"/PACKET.BR1", "/PACKET.BR2", "/PACKET.BR3"}) {
    fs::remove(sandbox.program_dir() + file);
  }
  fs::remove(sandbox.path("C.JSON"));
  Outcome outcome;
  outcome.reports = run_reports(sandbox, {}, keys);
  outcome.full = run_reports(sandbox, {"--full-names"}, keys);
  fs::remove_all(sandbox.path("TEMPDIR.QWK"));
  const RunResult counted = sandbox.run({"--json", "C.JSON", "PACKET.QWK", "/C", "/Q"});
  outcome.counted_status = counted.status;
  outcome.counted_screen = without_scratch_lines(counted.out + counted.err);
  outcome.counted_json = sandbox.read_file("C.JSON");
  outcome.days = sandbox.read_file(sandbox.program_dir() + "/PACKET.BR1");
  outcome.register_ = sandbox.read_file(sandbox.program_dir() + "/PACKET.BR2");
  return outcome;
}

// A subject and a sender of the packet's first message, for the searches.
std::string search_keys(Sandbox& sandbox) {
  sandbox.write_config("unzip -o -qq [ARCHNAME] -d [TOPATH]\n[MSG-SUBJECT]\x7F[MSG-FROM]\nno\n");
  fs::remove(sandbox.path("S.LST"));
  sandbox.run({"PACKET.QWK", "@S.LST", "/Q"});
  const std::string list = sandbox.read_file("S.LST");
  const std::string first = list.substr(0, list.find('\n'));
  const size_t mark = first.find('\x7F');
  const std::string subject = mark == std::string::npos ? "Hello" : first.substr(0, mark);
  const std::string from = mark == std::string::npos ? "Alice" : first.substr(mark + 1);
  // Each report waits for a key: the blanks answer them.
  // B last: the input's end lets it run to its end, however long.
  return "1 2 3 4 5 6 7 A 8" + subject + "\n 9" + from + "\n B";
}

// The packets are read in shards, so that CTest runs them side by side.
constexpr int kShards = 8;
constexpr uintmax_t kLargestPacket = 300 << 10;

class BothPaths : public ::testing::TestWithParam<int> {};

TEST_P(BothPaths, EveryCollectedPacketReadsTheSame) {
  std::vector<std::string> packets;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(COLLECTED_PACKETS_DIR, missing)) {
    // The few largest (thousands of conferences, for the paging tests) are
    // left to their own tests: read seven times here, under the sanitizers
    // they alone would take many minutes.
    if (entry.path().extension() == ".QWK" && entry.file_size() <= kLargestPacket) {
      packets.push_back(entry.path());
    }
  }
  std::sort(packets.begin(), packets.end());
  // The other end-to-end tests ran first (a CTest fixture): they build
  // hundreds of packets.
  ASSERT_GT(packets.size(), 50u) << "run the whole suite: ctest --preset default";
  std::vector<std::string> shard;
  for (size_t i = static_cast<size_t>(GetParam()); i < packets.size(); i += kShards) {
    shard.push_back(packets[i]);
  }
  packets = shard;
  int compared = 0;
  for (const std::string& packet : packets) {
    Sandbox sandbox;
    fs::copy_file(packet, sandbox.path("PACKET.QWK"));
    const std::string keys = search_keys(sandbox);
    const Outcome external = read_with(sandbox, "unzip -o -qq [ARCHNAME] -d [TOPATH]", keys);
    const Outcome builtin = read_with(sandbox, "built-in", keys);
    const std::string what = packet + " (copy it and read it with brental to see)";
    expect_same(builtin.reports, external.reports, what);
    expect_same(builtin.full, external.full, what + " with --full-names");
    EXPECT_EQ(builtin.counted_status, external.counted_status) << what;
    EXPECT_EQ(builtin.counted_screen, external.counted_screen) << what;
    EXPECT_EQ(builtin.counted_json, external.counted_json) << what;
    EXPECT_EQ(builtin.days, external.days) << what;
    EXPECT_EQ(builtin.register_, external.register_) << what;
    ++compared;
  }
  std::printf("%d packets read through both paths\n", compared);
}

INSTANTIATE_TEST_SUITE_P(Shards, BothPaths, ::testing::Range(0, kShards));

}  // namespace
}  // namespace brental::testing
