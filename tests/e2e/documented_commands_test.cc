// Every brental command that README.md and the manual page's EXAMPLES show
// is run as written, in a shell, on the bundled sample packet: a
// documented command that fails, or whose promised file stays empty, is
// caught here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "tools/program_runner.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

std::string source_file(const std::string& relative) {
  std::ifstream in(std::string(SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// README: the lines of code blocks that run brental; the synopsis lines
// (with [...], <...> or "| --version") are no commands.
std::vector<std::string> readme_commands() {
  std::vector<std::string> commands;
  std::istringstream lines(source_file("README.md"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    brental ", 0) != 0) continue;
    if (line.find_first_of("[<") != std::string::npos || line.find("| --") != std::string::npos) {
      continue;
    }
    commands.push_back(line.substr(4));
  }
  return commands;
}

// The manual page: the .B lines of EXAMPLES, their roff escapes undone.
std::vector<std::string> manual_commands() {
  std::vector<std::string> commands;
  std::istringstream lines(source_file("docs/brental.1"));
  bool in_examples = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) in_examples = line == ".SH EXAMPLES";
    if (!in_examples || line.rfind(".B ", 0) != 0 || line.find("brental") == std::string::npos) {
      continue;
    }
    std::string command;
    for (size_t i = 3; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '-' || line[i + 1] == 'e')) {
        command += line[i + 1] == '-' ? '-' : '\\';
        ++i;
      } else {
        command += line[i];
      }
    }
    commands.push_back(command);
  }
  return commands;
}

TEST(DocumentedCommands, EachRunsOnTheSamplePacket) {
  std::vector<std::string> commands = readme_commands();
  const std::vector<std::string> manual = manual_commands();
  commands.insert(commands.end(), manual.begin(), manual.end());
  ASSERT_GE(commands.size(), 5u);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    Sandbox sandbox;
    // Every packet name the documents use, each the sample packet.
    for (const char* name : {"MYBBS.QWK", "A.QWK", "B.QWK"}) {
      fs::copy_file(std::string(SOURCE_DIR) + "/sample/SAMPLE.QWK", sandbox.path(name));
    }
    std::string output, error;
    int status = -1;
    ASSERT_TRUE(
        tools::run_program({"sh", "-c",
                            "cd '" + sandbox.work_dir() + "' && PATH='" + sandbox.program_dir() +
                                "':\"$PATH\" && " + "printf '1 ' | (" + command + ")"},
                           &output, &status, &error))
        << error;
    EXPECT_EQ(status, 0) << output;
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
    // The files the command names are written. Keys "1 " wait on standard
    // input (a command may pipe its own): a log must get the report, which
    // a /Q run never shows.
    for (const char* file : {"board.html", "board.json"}) {
      if (command.find(file) != std::string::npos) {
        EXPECT_GT(fs::file_size(sandbox.path(file)), 0u) << file;
      }
    }
    const size_t log = command.find("'!");
    if (log != std::string::npos) {
      std::string name = command.substr(log + 2, command.find('\'', log + 2) - log - 2);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_NE(sandbox.read_file(name).find("Write Graph :"), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace brental::testing
