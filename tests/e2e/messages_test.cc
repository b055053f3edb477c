// The messages a new user meets when a run cannot go on, or goes on without
// an argument: each keeps its own text and adds, on lines of its own, what
// was looked for and what to do. Fatal texts also reach standard error when
// standard output is no terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMessagesError = "Error: Could not open MESSAGES.DAT !";
constexpr const char* kRemoving = "Removing temporary directory...";

// The lines of a run's output from the first that starts with start.
std::vector<std::string> lines_from(const std::string& out, const std::string& start) {
  const std::vector<std::string> lines = lines_of(out);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(start, 0) == 0)
      return std::vector<std::string>(lines.begin() + i, lines.end());
  }
  return {"<no line starting with [" + start + "]>"};
}

std::string program_dir_of(const Sandbox& sandbox) {
  return sandbox.program_dir() + "/";
}

// The places searched, as the sandbox's run shows them.
std::vector<std::string> places_searched(const Sandbox& sandbox) {
  const std::string dir = program_dir_of(sandbox);
  return {
      "ERROR: Config file, BRENTAL.CFG not found/could not be opened !",
      "Looked for it in these places, in this order:",
      "  " + dir + ", the directory of the program as started (" + dir + "brental)",
      // The sandbox reaches the program through a link.
      "  (that is a symbolic link: the link's own directory counts, not the one it points into)",
      "  " + sandbox.home() + "/.config/brental/, your own configuration directory",
      "  " + built_system_config_dir() + ", the system's configuration directory",
  };
}

std::string copy_the_example(const Sandbox& sandbox) {
  return "Copy the example (sample/BRENTAL.CFG in Brental's sources; a build puts one into "
         "build/) into " +
         sandbox.home() + "/.config/brental/ for yourself.";
}

TEST(Messages, ConfigurationNotFound) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const std::string dir = program_dir_of(sandbox);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::vector<std::string> last_lines;
  } cases[] = {
      {"no file", [&] { fs::remove(dir + "BRENTAL.CFG"); }, {copy_the_example(sandbox)}},
      {"a directory by that name",
       [&] { fs::create_directory(dir + "BRENTAL.CFG"); },
       {dir + "BRENTAL.CFG is there but cannot be read (Is a directory): it must be a "
              "readable file.",
        copy_the_example(sandbox)}},
  };
  for (const Case& c : cases) {
    c.prepare();
    const RunResult run = sandbox.run({"MYBBS.QWK"});
    EXPECT_EQ(run.status, 1) << c.what;
    std::vector<std::string> expected = places_searched(sandbox);
    expected.insert(expected.end(), c.last_lines.begin(), c.last_lines.end());
    EXPECT_EQ(joined(after_banner(run.out)), joined(expected)) << c.what;
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << c.what;
    fs::remove(dir + "BRENTAL.CFG");
  }
}

TEST(Messages, ArchiverNotFound) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const std::string config = program_dir_of(sandbox) + "BRENTAL.CFG";
  const std::string error = "ERROR: Archiver specified in config file not found !";
  const std::string fix = "Install it, or name another archiver in " + config + ".";
  struct Case {
    std::string config;
    std::vector<std::string> shown;  // after the banner
  } cases[] = {
      {"nosuchzip -x [ARCHNAME] [TOPATH]\n",
       {error, "Looked for nosuchzip in the directories of PATH, never in the current directory.",
        fix}},
      {"./nosuchzip -x [ARCHNAME] [TOPATH]\n",
       {error, "Looked for ./nosuchzip as written, from the current directory.", fix}},
      {"/no/such/dir/zip -x\n", {error, "Looked for /no/such/dir/zip as written.", fix}},
      // No value lines at all: the configuration is the fault, not the archiver.
      {"; only a comment\n\n   \n",
       {error, config + " has no value lines, only empty lines and comments.",
        "Its first value line names the archiver, as in: unzip -o -qq [ARCHNAME] -d [TOPATH]"}},
  };
  for (const Case& c : cases) {
    sandbox.write_config(c.config);
    const RunResult run = sandbox.run({"MYBBS.QWK"});
    EXPECT_EQ(run.status, 1) << c.config;
    EXPECT_EQ(joined(after_banner(run.out)), joined(c.shown)) << c.config;
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << c.config;
  }
}

TEST(Messages, ArchiverThatFailsAndLeavesNoMessages) {
  const std::string no_files = "The archive holds no QWK packet: it held no files.";
  struct Case {
    const char* what;
    std::string script;  // the archiver: a shell script, or a file that cannot run
    int status;
    std::vector<std::string> tail;  // the last lines; ARCHIVER for its path
  } cases[] = {
      {"exit status 3",
       "#!/bin/sh\necho 'cannot unpack'\nexit 3\n",
       1,
       // One line: no MESSAGES.DAT is looked for in what is no archive.
       {"cannot unpack",
        "ERROR: The archiver (ARCHIVER) ended with exit status 3 and unpacked nothing from "
        "MYBBS.QWK: it is no archive that this archiver reads, or a damaged one.",
        kRemoving}},
      {"killed",
       "#!/bin/sh\nkill -KILL $$\n",
       1,
       {"The archiver (ARCHIVER) was ended by signal 9 (Killed).", kMessagesError, no_files,
        kRemoving}},
      {"cannot start",
       "#!/no/such/interpreter\n",
       1,
       {"The archiver (ARCHIVER) could not be started: No such file or directory.", kMessagesError,
        no_files, kRemoving}},
      // Success without MESSAGES.DAT: nothing to say of the archiver.
      {"exit status 0, nothing unpacked",
       "#!/bin/sh\nexit 0\n",
       1,
       {"Opening file LOG for log output...", kMessagesError, no_files, kRemoving}},
      // A failure status after unpacking what the packet needs: the run
      // goes on, warns, and ends with status 2.
      {"exit status 1 after unpacking",
       "#!/bin/sh\n/usr/bin/unzip \"$@\"\nexit 1\n",
       2,
       {"Warning: The archiver (ARCHIVER) ended with exit status 1 after unpacking MYBBS.QWK; "
        "the counts may come from a damaged packet."}},
      // MESSAGES.DAT there, CONTROL.DAT not: the archiver's failure is no
      // explanation, the files held are.
      {"exit status 2, CONTROL.DAT missing",
       "#!/bin/sh\n/usr/bin/unzip \"$@\"\nrm TEMPDIR.QWK/CONTROL.DAT\nexit 2\n",
       1,
       {"Opening file LOG for log output...", "Error: Could not open CONTROL.DAT !",
        "The archive holds no QWK packet: it held 000.NDX, MESSAGES.DAT.", kRemoving}},
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
    const std::string archiver = sandbox.root() + "/my-unzip";
    sandbox.write_file(archiver, c.script);
    make_executable(archiver);
    sandbox.write_config(archiver + " -o -qq [ARCHNAME] -d [TOPATH]\n");
    const RunResult run = sandbox.run({"MYBBS.QWK", "!LOG"}, "3");
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
    std::vector<std::string> tail = c.tail;
    for (std::string& line : tail) {
      const size_t at = line.find("ARCHIVER");
      if (at != std::string::npos) line.replace(at, 8, archiver);
    }
    const std::vector<std::string> lines = lines_of(run.out);
    if (c.status == 1) {
      ASSERT_GE(lines.size(), tail.size()) << c.what;
      EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(tail.size()), lines.end()),
                tail)
          << c.what << "\n"
          << run.out;
    } else {
      // The warning follows the unpacking; the messages are counted.
      EXPECT_NE(run.out.find(tail[0] + "\n"), std::string::npos) << c.what << "\n" << run.out;
      EXPECT_EQ(shown_total(run.out), 1) << c.what << "\n" << run.out;
    }
    // Screen only.
    EXPECT_EQ(sandbox.read_file("LOG").find("archiver"), std::string::npos) << c.what;
    EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << c.what;
  }
}

// unzip's "bad CRC": the damaged member is written and the archiver ends
// with status 2. The run counts what it found, says so after the unpacking,
// and ends with status 2, so a script sees it; the date store is left as
// it was.
TEST(Messages, ADamagedMemberIsCountedAndSaidSo) {
  Sandbox sandbox;
  const std::string dir = sandbox.root() + "/stored";
  std::string error;
  ASSERT_TRUE(tools::write_packet_files(one_message_packet(), dir, &error)) << error;
  std::string output;
  int status = -1;
  // Stored, not compressed, so a changed byte is a changed byte.
  ASSERT_TRUE(tools::run_program(
      {"sh", "-c", "cd '" + dir + "' && zip -q -0 -X '" + sandbox.path("BAD.QWK") + "' *"}, &output,
      &status, &error))
      << error;
  ASSERT_EQ(status, 0) << output;
  std::string bytes = sandbox.read_file("BAD.QWK");
  const size_t subject = bytes.find("Hello");
  ASSERT_NE(subject, std::string::npos);
  bytes[subject] = 'J';
  sandbox.write_file("BAD.QWK", bytes);

  const RunResult run = sandbox.run({"BAD.QWK", "/C", "/Q"});
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("\nWarning: The archiver (/usr/bin/unzip) ended with exit status 2 after "
                         "unpacking BAD.QWK; the counts may come from a damaged packet.\n"
                         "Count-it mode leaves BAD.QWK out: none of its messages count per day "
                         "and it is not registered, so that it can be counted once it unpacks "
                         "whole.\n"),
            std::string::npos)
      << run.out;
  // The run ended normally otherwise: the store was made, but holds
  // neither the day nor the packet.
  EXPECT_TRUE(sandbox.exists(sandbox.program_dir() + "/BAD.BR1"));
  EXPECT_EQ(sandbox.read_file(sandbox.program_dir() + "/BAD.BR1"), "");
  EXPECT_EQ(sandbox.read_file(sandbox.program_dir() + "/BAD.BR2"), "");
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

TEST(Messages, ScratchDirectoryInADirectoryThatRefusesIt) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  // Root writes anywhere; without the capability to pass over permissions
  // it meets them like any user.
  if (!run_under_permissions(sandbox)) GTEST_SKIP() << "running as root without setpriv";
  fs::permissions(sandbox.work_dir(), fs::perms::owner_read | fs::perms::owner_exec);
  const RunResult run = sandbox.run({"MYBBS.QWK"});
  fs::permissions(sandbox.work_dir(), fs::perms::owner_all);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(joined(lines_from(run.out, "Removing temporary directory...")),
            joined({"Removing temporary directory...",
                    "ERROR Creating directory 'TEMPDIR.QWK' -- dir. might already exist!",
                    "Cannot create TEMPDIR.QWK: Permission denied; run brental in a directory "
                    "you may write to."}))
      << run.out;
  // The lock file beside it could not be made either: that is not told
  // twice.
  EXPECT_EQ(run.out.find("Cannot lock"), std::string::npos) << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

TEST(Messages, ArgumentsThatAreIgnored) {
  Sandbox sandbox;
  for (const char* name : {"A.QWK", "B.QWK", "C.QWK"}) {
    sandbox.make_packet(one_message_packet(std::string("BBS ") + name), name);
  }
  const std::string hint = " Quote wildcards: brental '*.QWK' /Q";
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> shown;  // right after the banner, and the other confirmations
  } cases[] = {
      // What the shell makes of brental *.QWK /Q: one packet read, /Q lost.
      {{"A.QWK", "B.QWK", "C.QWK", "/Q"},
       {"Ignoring 'B.QWK': not an option (@, ! or /)." + hint,
        "Ignoring 'C.QWK': not an option (@, ! or /)." + hint,
        "Ignoring '/Q': only two options are read." + hint}},
      {{"A.QWK", "/BW", "x"},
       {"BlueWave mode on", "Ignoring 'x': not an option (@, ! or /)." + hint}},
      {{"A.QWK", "  -Q "}, {"Ignoring '  -Q ': not an option (@, ! or /)." + hint}},
      {{"A.QWK", "/BW", "/S94-05-03", "/Q", "@list"},
       {"BlueWave mode on", "Will count only letters written after 1994.05.03",
        "Ignoring '/Q': only two options are read." + hint,
        "Ignoring '@list': only two options are read." + hint}},
  };
  for (const Case& c : cases) {
    const RunResult run = sandbox.run(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments.size() << "\n" << run.out;
    const std::vector<std::string> lines = after_banner(run.out);
    ASSERT_GE(lines.size(), c.shown.size()) << run.out;
    EXPECT_EQ(joined(std::vector<std::string>(lines.begin(), lines.begin() + c.shown.size())),
              joined(c.shown));
    EXPECT_EQ(count_of(run.out, "BBS name     : "), 1) << run.out;
    EXPECT_EQ(count_of(run.out, "\u2502 ESC - quit"), 1) << run.out;  // the menu is shown
    EXPECT_FALSE(sandbox.exists("LIST"));
  }

  // Screen only, even with a log file open.
  const RunResult logged = sandbox.run({"A.QWK", "!LOG", "B.QWK", "C.QWK"}, "4 \x1b");
  EXPECT_EQ(logged.status, 0) << logged.out;
  EXPECT_EQ(count_of(logged.out, "Ignoring '"), 2) << logged.out;
  const std::string log = sandbox.read_file("LOG");
  EXPECT_NE(log.find("Top mail senders"), std::string::npos) << log;
  EXPECT_EQ(log.find("Ignoring"), std::string::npos) << log;
}

TEST(Messages, FatalTextsAlsoReachStandardError) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet(), "MYBBS.QWK");
  const std::string dir = program_dir_of(sandbox);
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string config;  // "" for none
    std::string err;
  } cases[] = {
      {"usage",
       {},
       kUnzipConfig,
       "Usage: <QWK-file> [@listfile] [!logfile] [/Q] [/C[from#-to#] | /C!]\n"
       "                  [/SYY-MM-DD | /SYY/MM/DD] [/BW]\n"
       "Run 'brental --help' for the options.\n"},
      {"no packet", {"NONE.QWK"}, kUnzipConfig, "ERROR: File 'NONE.QWK' not found !\n"},
      {"no configuration",
       {"MYBBS.QWK"},
       "",
       joined(places_searched(sandbox)) + copy_the_example(sandbox) + "\n"},
      // A text without a line end of its own gets one.
      {"no MESSAGES.DAT",
       {"MYBBS.QWK"},
       "/bin/true [ARCHNAME] [TOPATH]\n",
       "Error: Could not open MESSAGES.DAT !\nThe archive holds no QWK packet: it held no "
       "files.\n"},
      {"list file",
       {"MYBBS.QWK", "@no/such/dir/list"},
       kUnzipConfig,
       "ERROR creating file no/such/dir/LIST (No such file or directory) !\n"},
  };
  for (const Case& c : cases) {
    if (c.config.empty()) {
      fs::remove(dir + "BRENTAL.CFG");
    } else {
      sandbox.write_config(c.config);
    }
    const RunResult run = sandbox.run(c.arguments);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    // And the screen still shows the text.
    EXPECT_NE(run.out.find(lines_of(c.err).front()), std::string::npos) << c.what << "\n"
                                                                        << run.out;
  }
  sandbox.write_config(kUnzipConfig);
  const RunResult normal = sandbox.run({"MYBBS.QWK"});
  EXPECT_EQ(normal.status, 0);
  EXPECT_EQ(normal.err, "");
}

TEST(Messages, FatalTextsShowOnceOnATerminalOrInOneStream) {
  Sandbox sandbox;
  // Both streams into one pipe, as 2>&1 makes them.
  std::string output, error;
  int status = -1;
  ASSERT_TRUE(
      tools::run_program({"sh", "-c",
                          "cd " + shell_quoted(sandbox.work_dir()) + " && " +
                              shell_quoted(sandbox.program_dir() + "/brental") + " NONE.QWK 2>&1"},
                         &output, &status, &error))
      << error;
  EXPECT_EQ(status, 1) << output;
  EXPECT_EQ(count_of(output, "ERROR: File 'NONE.QWK' not found !"), 1) << output;

  const TerminalRun run = run_in_terminal(sandbox, {"NONE.QWK"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(count_of(run.out, "ERROR: File 'NONE.QWK' not found !"), 1) << run.out;
  const TerminalRun usage = run_in_terminal(sandbox, {});
  EXPECT_EQ(usage.status, 1) << usage.out;
  EXPECT_EQ(count_of(usage.out, "Usage: <QWK-file>"), 1) << usage.out;
}

}  // namespace
}  // namespace brental::testing
