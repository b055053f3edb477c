// The end of a run that writes --json: a failed rename leaves the old file
// and says so; a failed sync of the directory after the rename must not
// claim that nothing changed, since the new file is already in place.
#include "driver/report_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/program.h"
#include "platform/env_posix.h"
#include "support/fault_env.h"
#include "support/screen_model.h"
#include "tools/temp_dir.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Case {
  const char* name;
  bool fail_rename;
  bool fail_sync;
  const char* says;
  bool replaced;
};

TEST(ReportFiles, AFailureAtTheEndSaysWhatIsInPlace) {
  const Case cases[] = {
      {"rename", true, false, "(Input/output error) ! The file was not changed.", false},
      {"sync", false, true, "(Input/output error) ! The new file may not be on the disk.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::TempDir dir;
    const std::string path = (dir / "r.json").string();
    dir.write("r.json", "");
    PosixEnv posix;
    testing::FaultEnv env(posix);
    if (c.fail_rename) env.fail(testing::FaultEnv::kRename, 1, EIO);
    if (c.fail_sync) env.fail(testing::FaultEnv::kSync, 1, EIO);
    testing::ScreenModel screen;
    Program program(env, screen);
    program.settings.long_options.json_file = path;
    PendingReportFiles pending = prepare_report_files(program);
    try {
      pending.commit();
      ADD_FAILURE() << "no error";
    } catch (const FatalError& error) {
      EXPECT_NE(error.screen_text().find("ERROR writing " + path + " " + c.says), std::string::npos)
          << error.screen_text();
    }
    EXPECT_EQ(read_file(path).empty(), !c.replaced);
  }
}

// "-" is standard output, written before any file is put in place: a
// reader that has gone leaves the page and the store as they were.
TEST(ReportFiles, StandardOutputFirstAndAFailureChangesNoFile) {
  tools::TempDir dir;
  const std::string page = (dir / "r.html").string();
  dir.write("r.html", "");
  PosixEnv env;
  testing::ScreenModel screen;
  Program program(env, screen);
  program.settings.long_options.html_file = page;
  program.settings.long_options.json_file = "-";
  std::string written;
  program.standard_output = [&written](std::string_view text) {
    written += text;
    return Status();
  };
  prepare_report_files(program).commit({"the date store"});
  EXPECT_EQ(written.rfind("{\n  \"format\": 1,", 0), 0u) << written.substr(0, 100);
  EXPECT_FALSE(read_file(page).empty());

  dir.write("r.html", "");
  program.standard_output = [](std::string_view) { return Status::failed(EPIPE); };
  PendingReportFiles pending = prepare_report_files(program);
  try {
    pending.commit({"the date store"});
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.screen_text(),
              "ERROR writing the JSON document to standard output (Broken pipe) ! " + page +
                  " and the date store were not changed.\r\n");
  }
  EXPECT_EQ(read_file(page), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "-"));
}

}  // namespace
}  // namespace brental
