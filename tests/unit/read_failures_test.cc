// A read that fails is never the end of a file: whichever file it is (the
// packet, MESSAGES.DAT, CONTROL.DAT, an index file, the date store), the
// run ends with the file's name and the reason, exit status 1, and nothing
// written. The whole run in-process, through a fault-injecting Env over the
// real file system, with the real unzip and the built-in reader.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/program.h"
#include "support/fake_places_env.h"
#include "support/fault_env.h"
#include "support/file_changes.h"
#include "support/sandbox.h"
#include "support/screen_model.h"
#include "tools/packet_builder.h"
#include "tools/temp_dir.h"

namespace brental {
namespace {

namespace fs = std::filesystem;
using testing::FaultEnv;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file under dir with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().string()] = read_file(entry.path());
  }
  return files;
}

// A program directory with its BRENTAL.CFG, where the date store lies too,
// and a packet MYBBS.QWK of two conferences beside it.
class ReadFailures : public ::testing::Test {
 protected:
  void write_config(bool builtin) {
    fs::create_directories(dir_ / "prog");
    std::ofstream(dir_ / "prog" / "BRENTAL.CFG", std::ios::binary)
        << (builtin ? "built-in\n" : testing::kUnzipConfig);
  }

  void write_packet(bool with_index) {
    tools::PacketPlan plan = testing::one_message_packet();
    // A full name in HEADERS.DAT, which --full-names reads.
    tools::MessagePlan& first = plan.conferences[0].messages[0];
    first.full_form = tools::MessagePlan::FullForm::headers_dat;
    first.full_from = "Alice Longname-Of-The-Board-Itself";
    // A numbered message, which /C keeps among the messages counted.
    plan.conferences.push_back(
        testing::conference_of(5, "Chat", {testing::numbered_message("7", "Carol", "Dave", "Hi")}));
    for (auto& conference : plan.conferences) conference.write_index = with_index;
    std::string error;
    ASSERT_TRUE(tools::write_packet_files(plan, (dir_ / "files").string(), &error)) << error;
    ASSERT_TRUE(
        tools::zip_directory((dir_ / "files").string(), (dir_ / "MYBBS.QWK").string(), &error))
        << error;
    fs::remove_all(dir_ / "files");
  }

  // Runs brental --full-names --json out.json MYBBS.QWK /Q, with /C when
  // count_it; the exit status.
  int run(Env& env, testing::ScreenModel& screen, bool count_it = true) {
    Program program(env, screen, (dir_ / "TEMPDIR.QWK").string());
    std::vector<std::string> arguments{(dir_ / "prog" / "brental").string(),
                                       "--full-names",
                                       "--json",
                                       (dir_ / "out.json").string(),
                                       (dir_ / "MYBBS.QWK").string(),
                                       "/Q"};
    if (count_it) arguments.push_back("/C");
    return run_main(program, arguments);
  }

  tools::TempDir temp_;
  const fs::path dir_ = temp_.path();
  testing::FakePlacesEnv places_{std::getenv("PATH") != nullptr ? std::getenv("PATH") : ""};
};

TEST_F(ReadFailures, EndTheRunNamingTheFileAndWriteNothing) {
  const std::string scratch = (dir_ / "TEMPDIR.QWK").string() + "/";
  const std::string packet = (dir_ / "MYBBS.QWK").string();
  const std::string store = (dir_ / "prog" / "MYBBS").string();
  const std::string store_error =
      "ERROR opening date files (" + store + ".BR1/" + store + ".BR2) !\r\n";
  const struct {
    const char* what;
    bool builtin;
    bool with_index;
    const char* file;  // whose reads fail
    int nth;           // the call that fails first
    std::string says;
    unsigned calls = FaultEnv::kRead;  // the kind of call that fails
  } cases[] = {
      // The external archiver's files, read through the scratch directory.
      {"CONTROL.DAT", false, true, "CONTROL.DAT", 1,
       "ERROR reading " + scratch + "CONTROL.DAT: Input/output error !\r\n"},
      {"an index file", false, true, "000.NDX", 1,
       "ERROR reading " + scratch + "000.NDX: Input/output error !\r\n"},
      {"the second index file", false, true, "005.NDX", 1,
       "ERROR reading " + scratch + "005.NDX: Input/output error !\r\n"},
      // Unpacked, but it will not open: no empty index, as the archive's
      // own entry that cannot be read is none.
      {"an index file that does not open", false, true, "005.NDX", 1,
       "Error: Could not open 005.NDX !\r\n" + scratch + "005.NDX: Input/output error\r\n",
       FaultEnv::kOpen},
      {"MESSAGES.DAT through the index", false, true, "MESSAGES.DAT", 1,
       "ERROR reading " + scratch + "MESSAGES.DAT: Input/output error !\r\n"},
      {"MESSAGES.DAT walked", false, false, "MESSAGES.DAT", 1,
       "ERROR reading " + scratch + "MESSAGES.DAT: Input/output error !\r\n"},
      {"MESSAGES.DAT's second read", false, false, "MESSAGES.DAT", 2,
       "ERROR reading " + scratch + "MESSAGES.DAT: Input/output error !\r\n"},
      {"HEADERS.DAT", false, true, "HEADERS.DAT", 1,
       "ERROR reading " + scratch + "HEADERS.DAT: Input/output error !\r\n"},
      {"the day counts", false, true, "MYBBS.BR1", 1,
       store_error + store + ".BR1: Input/output error\r\n"},
      {"the register", false, true, "MYBBS.BR2", 1,
       store_error + store + ".BR2: Input/output error\r\n"},
      {"the messages counted", false, true, "MYBBS.BR3", 1,
       store_error + store + ".BR3: Input/output error\r\n"},
      // The built-in reader reads the packet file itself.
      {"the packet, first read", true, true, "MYBBS.QWK", 1,
       "ERROR reading " + packet + ": Input/output error !\r\n"},
      {"the packet, second read", true, true, "MYBBS.QWK", 2,
       "ERROR reading " + packet + ": Input/output error !\r\n"},
      {"the day counts, built-in", true, true, "MYBBS.BR1", 1,
       store_error + store + ".BR1: Input/output error\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_config(c.builtin);
    write_packet(c.with_index);
    // A store that holds the packet already, so each of its files has
    // bytes to read; the run that fails is told to count it again.
    testing::ScreenModel first;
    ASSERT_EQ(run(places_, first), 0) << first.written;
    fs::remove(dir_ / "out.json");
    const std::map<std::string, std::string> before = snapshot(dir_);

    FaultEnv env(places_);
    env.fail(c.calls, c.nth, EIO, c.file, 1000);
    testing::ScreenModel screen("y");
    EXPECT_EQ(run(env, screen), 1);
    EXPECT_NE(screen.written.find(c.says), std::string::npos) << screen.written;
    // Nothing written: the store as it was, no JSON, no scratch directory.
    EXPECT_EQ(testing::changed_files(before, snapshot(dir_)), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir_ / "TEMPDIR.QWK"));
    fs::remove_all(dir_ / "prog");
    fs::remove(dir_ / "MYBBS.QWK");
  }
}

// Reads that give a few bytes at a time, as a pipe or a network file
// system may, read the same as whole ones: a read is short, not the end.
TEST_F(ReadFailures, ShortReadsReadTheSame) {
  for (const bool with_index : {true, false}) {
    SCOPED_TRACE(with_index ? "with index files" : "without index files");
    write_config(false);
    write_packet(with_index);
    testing::ScreenModel whole;
    ASSERT_EQ(run(places_, whole, false), 0) << whole.written;
    const std::string expected = read_file(dir_ / "out.json");
    ASSERT_NE(expected.find("Alice Longname-Of-The-Board-Itself"), std::string::npos) << expected;
    for (const size_t limit : {1, 3, 5, 7}) {
      SCOPED_TRACE("at most " + std::to_string(limit) + " bytes a read");
      FaultEnv env(places_);
      env.read_limit = limit;
      testing::ScreenModel screen;
      EXPECT_EQ(run(env, screen, false), 0) << screen.written;
      EXPECT_EQ(screen.written, whole.written);
      EXPECT_EQ(read_file(dir_ / "out.json"), expected);
    }
    fs::remove_all(dir_ / "prog");
    fs::remove(dir_ / "MYBBS.QWK");
  }
}

}  // namespace
}  // namespace brental
