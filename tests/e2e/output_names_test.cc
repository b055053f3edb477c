// The names of the run's outputs, --html, --json, the list and the log: one
// that leads to an input of the run, to another output, or (for the page
// and the document) to a file that Brental did not write, is refused before
// anything is written, and every file is read back unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/file_changes.h"
#include "support/json_value.h"
#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

std::string describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += " " + argument;
  return text;
}

std::set<std::string> names_in(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    names.insert(fs::relative(entry.path(), directory).string());
  }
  return names;
}

class OutputNames : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.make_packet(one_message_packet("First BBS"), "A.QWK");
    sandbox_.make_packet(one_message_packet("Second BBS"), "B.QWK");
    fs::create_symlink("A.QWK", sandbox_.path("link.html"));
    fs::create_directory(sandbox_.path("dir.html"));
    ASSERT_EQ(::mkfifo(sandbox_.path("fifo.json").c_str(), 0644), 0);
    sandbox_.write_file("notes.html", "<p>my own notes</p>\n");
    sandbox_.write_file("data.json", "{\"format\": 1}\n");
  }

  // Every file of the work and program directories with its contents
  // (directories and FIFOs as a mark of their kind).
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& dir : {sandbox_.work_dir(), sandbox_.program_dir()}) {
      for (const std::string& name : names_in(dir)) {
        const fs::path path = fs::path(dir) / name;
        const fs::file_status status = fs::symlink_status(path);
        files[path.string()] = fs::is_symlink(status) ? "link to " + fs::read_symlink(path).string()
                               : fs::is_regular_file(status) ? sandbox_.read_file(path.string())
                                                             : "(not a regular file)";
      }
    }
    return files;
  }

  Sandbox sandbox_;
};

TEST_F(OutputNames, AnInputOrAForeignFileIsRefusedBeforeAnythingIsWritten) {
  const std::string config = sandbox_.program_dir() + "/BRENTAL.CFG";
  const std::string store = sandbox_.program_dir() + "/A.BR1";
  sandbox_.write_file(store, std::string("\x01\x00\x10\x8E\x25\x00", 6));
  const std::string bin = sandbox_.program_dir();
  fs::create_directory_symlink(bin, sandbox_.path("h"));
  fs::create_symlink("X", sandbox_.path("LX"));
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // the one line that says why
  } cases[] = {
      // The packet itself, by its name, in another case, and through a link.
      {{"--json", "A.QWK", "A.QWK", "/Q"},
       "ERROR: will not write A.QWK: it is the packet file A.QWK !"},
      {{"--html", "./A.QWK", "a.qwk", "/Q"},
       "ERROR: will not write ./A.QWK: it is the packet file A.QWK !"},
      {{"--html", "link.html", "A.QWK", "/Q"},
       "ERROR: will not write link.html: it is the packet file A.QWK !"},
      // A new file beside the packet whose name differs only in case: the
      // same argument would read it as a packet next time.
      {{"--html", "a.qwk", "A.QWK", "/Q"},
       "ERROR: will not write a.qwk: it is the packet file A.QWK !"},
      {{"--json", "../work/b.qwk", "?.QWK", "/Q"},
       "ERROR: will not write ../work/b.qwk: it is the packet file B.QWK !"},
      // Any packet of a wildcard run.
      {{"--json", "B.QWK", "?.QWK", "/Q"},
       "ERROR: will not write B.QWK: it is the packet file B.QWK !"},
      // The unquoted wildcard: the shell made "--html A.QWK B.QWK /Q", so
      // the packet is B.QWK and A.QWK, a ZIP archive, is no page.
      {{"--html", "A.QWK", "B.QWK", "/Q"},
       "ERROR: will not write A.QWK: it holds something other than a report page of Brental; "
       "remove it or name another file !"},
      // The configuration, and the date store whether or not /C is given.
      {{"--html", config, "A.QWK", "/Q"},
       "ERROR: will not write " + config + ": it is the configuration file " + config + " !"},
      {{"--json", store, "A.QWK", "/C", "/Q"},
       "ERROR: will not write " + store + ": it is the date store file " + store + " !"},
      // Store files that do not exist yet, with or without /C: the store
      // would replace the output, or the next run read it as the store.
      {{"--json", "h/A.BR2", "A.QWK", "/Q"},
       "ERROR: will not write h/A.BR2: it is the date store file " + bin + "/A.BR2 !"},
      {{"A.QWK", "@" + bin + "/a.lck", "/C"},
       "ERROR: will not write " + bin + "/A.LCK: it is the date store file " + bin + "/A.LCK !"},
      {{"--json", bin + "/A.BR2", "A.QWK", "/C", "/Q"},
       "ERROR: will not write " + bin + "/A.BR2: it is the date store file " + bin + "/A.BR2 !"},
      {{"--html", "h/A.BR1.bak", "A.QWK", "/Q"},
       "ERROR: will not write h/A.BR1.bak: it is the date store file " + bin + "/A.BR1.bak !"},
      // The messages counted, and a temporary name the store writes first.
      {{"--json", "h/A.BR3", "A.QWK", "/C", "/Q"},
       "ERROR: will not write h/A.BR3: it is the date store file " + bin + "/A.BR3 !"},
      {{"--html", "h/A.BR1.tmp", "A.QWK", "/C", "/Q"},
       "ERROR: will not write h/A.BR1.tmp: it is the date store file " + bin + "/A.BR1.tmp !"},
      // The scratch directory, inside it (made later), and its lock.
      {{"--html", "TEMPDIR.QWK/P.HTML", "A.QWK", "/Q"},
       "ERROR: will not write TEMPDIR.QWK/P.HTML: it is in the scratch directory TEMPDIR.QWK, "
       "which the run removes !"},
      {{"A.QWK", "@TEMPDIR.QWK.LOCK", "/Q"},
       "ERROR: will not write TEMPDIR.QWK.LOCK: it is the lock file TEMPDIR.QWK.LOCK of the "
       "scratch directory !"},
      // One new name in two spellings, and through a link that leads
      // nowhere yet.
      {{"--html", "X", "--json", "./X", "A.QWK", "/Q"},
       "ERROR: will not write ./X: it is the --html file of this run !"},
      {{"--html", "X", "A.QWK", "@../work/x"},
       "ERROR: will not write ../work/X: it is the --html file of this run !"},
      {{"--html", "X", "--json", "LX", "A.QWK", "/Q"},
       "ERROR: will not write LX: it is the --html file of this run !"},
      // A FIFO as list or log: opening it would wait for a reader.
      {{"A.QWK", "@fifo.json", "/Q"},
       "ERROR: will not write fifo.json: it is a FIFO, a socket or a block device, no regular "
       "file !"},
      {{"A.QWK", "/Q", "!fifo.json"},
       "ERROR: will not write fifo.json: it is a FIFO, a socket or a block device, no regular "
       "file !"},
      // The other output of the same run, by name or as one file.
      {{"--html", "r.out", "--json", "r.out", "A.QWK", "/Q"},
       "ERROR: will not write r.out: it is the --html file of this run !"},
      {{"--json", "LIST", "A.QWK", "@list"},
       "ERROR: will not write LIST: it is the --json file of this run !"},
      {{"A.QWK", "@out.txt", "!out.txt"},
       "ERROR: will not write OUT.TXT: it is the list file of this run !"},
      // No regular file: a directory, a FIFO (never opened, so no wait), a
      // device.
      {{"--html", "dir.html", "A.QWK", "/Q"},
       "ERROR: will not write dir.html: it is a directory !"},
      {{"--json", "fifo.json", "A.QWK", "/Q"},
       "ERROR: will not write fifo.json: it is no regular file (a device or a FIFO) !"},
      {{"--json", "/dev/null", "A.QWK", "/Q"},
       "ERROR: will not write /dev/null: it is no regular file (a device or a FIFO) !"},
      // Files of the user's own that only look alike.
      {{"--html", "notes.html", "A.QWK", "/Q"},
       "ERROR: will not write notes.html: it holds something other than a report page of "
       "Brental; remove it or name another file !"},
      {{"--json", "data.json", "A.QWK", "/Q"},
       "ERROR: will not write data.json: it holds something other than a JSON document of "
       "Brental; remove it or name another file !"},
  };
  for (const Case& c : cases) {
    const std::map<std::string, std::string> before = snapshot();
    const RunResult run = sandbox_.run(c.arguments);
    EXPECT_EQ(run.status, 1) << describe(c.arguments) << "\n" << run.out;
    EXPECT_NE(run.out.find(c.error + "\n"), std::string::npos) << describe(c.arguments) << "\n"
                                                               << run.out;
    // Nothing written, nothing left behind (an empty list file made by an
    // option before the refused one aside).
    std::map<std::string, std::string> after = snapshot();
    if (c.arguments.back() == "!out.txt") {
      EXPECT_EQ(after[sandbox_.path("OUT.TXT")], "");
      after.erase(sandbox_.path("OUT.TXT"));
    }
    EXPECT_EQ(changed_files(before, after), std::vector<std::string>{}) << describe(c.arguments);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputNames, ANewNameAnEmptyFileOrAnOlderPageOfBrentalIsWritten) {
  sandbox_.write_file("empty.html", "");
  const RunResult first =
      sandbox_.run({"--html", "empty.html", "--json", "new.json", "A.QWK", "/Q"});
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_NE(sandbox_.read_file("empty.html").find("First BBS"), std::string::npos);
  EXPECT_EQ(parse_json(sandbox_.read_file("new.json"))["packets"][0]["bbs"].string, "First BBS");
  // The next run replaces both: they are Brental's own.
  const RunResult second =
      sandbox_.run({"--html", "empty.html", "--json", "new.json", "B.QWK", "/Q"});
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_NE(sandbox_.read_file("empty.html").find("Second BBS"), std::string::npos);
  EXPECT_EQ(parse_json(sandbox_.read_file("new.json"))["packets"][0]["bbs"].string, "Second BBS");
}

TEST_F(OutputNames, TheTemporaryFileHasANameOfItsOwn) {
  // A link planted where a fixed temporary name would be is never followed.
  sandbox_.write_file("victim", "keep me");
  fs::create_symlink("victim", sandbox_.path("p.html.tmp"));
  fs::create_symlink("victim", sandbox_.path("p.json.tmp"));
  const std::set<std::string> before = names_in(sandbox_.work_dir());
  const RunResult run = sandbox_.run({"--html", "p.html", "--json", "p.json", "A.QWK", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sandbox_.read_file("victim"), "keep me");
  EXPECT_TRUE(fs::is_symlink(sandbox_.path("p.html.tmp")));
  EXPECT_NE(sandbox_.read_file("p.html").find("First BBS"), std::string::npos);
  // No temporary file stays behind.
  std::set<std::string> expected = before;
  expected.insert({"p.html", "p.json"});
  EXPECT_EQ(names_in(sandbox_.work_dir()), expected);
}

TEST_F(OutputNames, AListOrLogNameIsUpperCasedInItsLastPartUnlessItIsThereAsTyped) {
  fs::create_directory(sandbox_.path("sub"));
  sandbox_.write_file("mine.txt", "old\n");
  const bool dev_upper_there = fs::exists("/dev/NULL");
  struct Case {
    std::vector<std::string> arguments;
    std::string opened;     // the name in "Opening file ..."
    std::string list_file;  // where the lines are; empty: none to read
  } cases[] = {
      // A device that is there is used as typed, never /dev/NULL.
      {{"A.QWK", "@/dev/null", "/Q"}, "/dev/null", ""},
      // A file that is there under the name as typed is that file.
      {{"A.QWK", "@mine.txt", "/Q"}, "mine.txt", "mine.txt"},
      // A new name: its last part upper-cased, the directory as typed.
      {{"A.QWK", "@sub/new.txt", "/Q"}, "sub/NEW.TXT", "sub/NEW.TXT"},
  };
  for (const Case& c : cases) {
    const RunResult run = sandbox_.run(c.arguments);
    EXPECT_EQ(run.status, 0) << describe(c.arguments) << "\n" << run.out;
    EXPECT_NE(run.out.find("Opening file " + c.opened + " for list output...\n"), std::string::npos)
        << describe(c.arguments) << "\n"
        << run.out;
    if (!c.list_file.empty()) {
      EXPECT_NE(sandbox_.read_file(c.list_file).find("Alice"), std::string::npos) << c.list_file;
    }
  }
  EXPECT_FALSE(sandbox_.exists("MINE.TXT"));
  EXPECT_FALSE(sandbox_.exists("sub/new.txt"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A run as root could make it; not left behind by the test.
  if (!dev_upper_there && fs::exists("/dev/NULL")) {
    fs::remove("/dev/NULL");
    ADD_FAILURE() << "/dev/NULL was made";
  }
}

}  // namespace
}  // namespace brental::testing
