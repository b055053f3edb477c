// The built-in packet reader end to end: packets in the archive formats
// made on this machine give the answers that unzip's path gives; packets it
// cannot read end the run with the text for a missing MESSAGES.DAT and the
// reason; hostile archives write nothing and cost neither memory nor time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "tools/packet_generator.h"
#include "tools/zip_writer.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;
using tools::crc32_of;
using tools::stored_zip;
using tools::ZipEntry;

constexpr const char* kListTemplate =
    "[MSG-NUM] [MSG-FROM] [MSG-TO] [MSG-SUBJECT] [MSG-DATE] [MSG-TIME] [QWK-AREA] [MSG-PRIVATE]\n";

std::string builtin_config() {
  return std::string("Built-In\n") + kListTemplate + "no\n";
}
std::string unzip_config() {
  return std::string("unzip -o -qq [ARCHNAME] -d [TOPATH]\n") + kListTemplate + "no\n";
}

// Three conferences, their messages out of conference order in
// MESSAGES.DAT, one index record naming the packet's own block and one
// naming none; or the same without index files, read by the walk.
tools::PacketPlan mixed_packet(bool index_files) {
  tools::PacketPlan spec;
  spec.conferences = {
      conference_of(0, "Main Board",
                    {message("03-14-26", "10:15", "Alice", "Bob", "Hello"),
                     message("03-15-26", "23:59", "Bob", "Alice", "Re: Hello")}),
      conference_of(7, "Seven", {message("12-31-25", "00:01", "Carol", "All", "New year")}),
      conference_of(300, "Three hundred",
                    {message("01-02-26", "12:00", "Dave", "Carol", "Lunch"),
                     message("01-02-26", "13:00", "Alice", "Dave", "Re: Lunch")}),
  };
  spec.conferences[0].messages[1].status = '*';
  if (index_files) {
    // Conference 7 lists the header of conference 0's first message, block
    // 1 and a block beyond the file, as well as its own.
    spec.conferences[1].raw_index = tools::index_record(6, 7) + tools::index_record(2, 7) +
                                    tools::index_record(1, 7) + tools::index_record(999, 7);
  } else {
    for (tools::ConferencePlan& c : spec.conferences) c.write_index = false;
  }
  return spec;
}

// Runs a shell command (the archivers' own command lines), failing the
// test when it fails.
void shell(const std::string& command) {
  std::string output, error;
  int status = -1;
  ASSERT_TRUE(tools::run_program({"sh", "-c", command}, &output, &status, &error)) << error;
  ASSERT_EQ(status, 0) << command << "\n" << output;
}

// The packet's files in a directory of their own, for an archiver to pack.
std::string packet_files(const Sandbox& sandbox, const tools::PacketPlan& spec,
                         const std::string& name) {
  const std::string dir = sandbox.root() + "/files-" + name;
  std::string error;
  if (!tools::write_packet_files(spec, dir, &error)) throw std::runtime_error(error);
  return dir;
}

// What a run leaves: status, screen, list file, log and JSON document.
struct Reading {
  int status = -1;
  std::string out, list, log, json;
};

// Reads the packet with the reports 1 to 7 shown, a subject and a person
// searched, and the list, log and JSON written.
Reading read_packet(Sandbox& sandbox, const std::string& packet) {
  for (const char* file : {"R.LST", "R.LOG", "R.JSON"}) fs::remove(sandbox.path(file));
  const RunResult run =
      sandbox.run({"--json", "R.JSON", packet, "@R.LST", "!R.LOG"}, "12345678Hello\n9Alice\n");
  Reading reading{run.status, run.out + run.err, sandbox.read_file("R.LST"),
                  sandbox.read_file("R.LOG"), sandbox.read_file("R.JSON")};
  reading.out = without_scratch_lines(reading.out);
  return reading;
}

void expect_same_reading(const Reading& expected, const Reading& got, const std::string& what) {
  EXPECT_EQ(got.status, expected.status) << what << "\n" << got.out;
  EXPECT_EQ(got.out, expected.out) << what;
  EXPECT_EQ(got.list, expected.list) << what;
  EXPECT_EQ(got.log, expected.log) << what;
  EXPECT_EQ(got.json, expected.json) << what;
}

// What the work directory holds, so a run can be seen to write nothing.
std::vector<std::string> entries_of(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BuiltinReader, ArchiveFormatsGiveTheAnswersOfUnzip) {
  struct Case {
    const char* what;
    std::string command;  // run in the packet's files; writes OUT
  } cases[] = {
      {"zip, deflated", "zip -q -X OUT *"},
      {"zip, stored", "zip -q -0 -X OUT *"},
      {"zip with data descriptors", "zip -q -fd -X OUT *"},
      {"zip64", "zip -q -fz -X OUT *"},
      // MESSAGES.DAT and CONTROL.DAT stored beside deflated index files.
      {"zip, the .DAT files stored", "zip -q -X -n .DAT OUT *"},
      // One entry that only libarchive reads: it reads the whole packet.
      {"zip with an encrypted bulletin",
       "zip -q -X OUT * && echo Welcome > BLT-0.1 && zip -q -X -P secret OUT BLT-0.1"},
      // Index files behind MESSAGES.DAT: it is read again for their blocks.
      {"index files last", "zip -q -X OUT MESSAGES.DAT CONTROL.DAT *.NDX"},
      {"names in lower case",
       "for f in *; do mv $f $(echo $f | tr A-Z a-z); done && zip -q -X OUT *"},
      // A self-extracting stub before the archive, its offsets adjusted.
      {"zip behind a prefix",
       "zip -q -X ../stub.zip * && { printf 'MZ stub of a self-extracting packet'; cat "
       "../stub.zip; } > OUT && zip -q -A OUT"},
      {"7z", "7zz a -bd -bso0 -t7z OUT *"},
      {"7z, zip format, deflated", "7zz a -bd -bso0 -tzip OUT *"},
      {"LHA", "lha aq OUT.LZH * > /dev/null && mv OUT.LZH OUT"},
  };
  for (bool index_files : {true, false}) {
    Sandbox sandbox;
    const tools::PacketPlan spec = mixed_packet(index_files);
    sandbox.make_packet(spec, "REFERENCE.QWK");
    sandbox.write_config(unzip_config());
    const Reading expected = read_packet(sandbox, "REFERENCE.QWK");
    ASSERT_EQ(expected.status, 0) << expected.out;
    ASSERT_NE(expected.list, "");
    sandbox.write_config(builtin_config());
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (index_files ? "" : ", no index files");
      const std::string dir = packet_files(sandbox, spec, std::to_string(&c - cases));
      std::string command = c.command;
      command.replace(command.find("OUT"), 3, "'" + sandbox.path("PACKET.QWK") + "'");
      for (size_t at; (at = command.find("OUT")) != std::string::npos;) {
        command.replace(at, 3, "'" + sandbox.path("PACKET.QWK") + "'");
      }
      fs::remove(sandbox.path("PACKET.QWK"));
      shell("cd '" + dir + "' && " + command);
      // The reference's name, so that the screens match.
      fs::rename(sandbox.path("PACKET.QWK"), sandbox.path("REFERENCE.QWK.NEW"));
      fs::rename(sandbox.path("REFERENCE.QWK"), sandbox.path("KEPT.QWK"));
      fs::rename(sandbox.path("REFERENCE.QWK.NEW"), sandbox.path("REFERENCE.QWK"));
      expect_same_reading(expected, read_packet(sandbox, "REFERENCE.QWK"), what);
      fs::rename(sandbox.path("KEPT.QWK"), sandbox.path("REFERENCE.QWK"));
      EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK")) << what;
      EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK.LOCK")) << what;
    }
  }
}

// The lines that end a run on a packet the built-in reader cannot read.
std::string unreadable(const std::string& packet, const std::string& reason) {
  return "Error: Could not open MESSAGES.DAT !\nThe built-in reader could not read " + packet +
         ": " + reason + "; an external archiver named in BRENTAL.CFG may read it.\n";
}

std::string flip_byte(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
  return bytes;
}

// The bytes of a ZIP that zip makes of the packet's files, with options.
std::string zipped(const Sandbox& sandbox, const tools::PacketPlan& spec,
                   const std::string& options, const std::string& extra_files = "") {
  const std::string dir = packet_files(sandbox, spec, "zipped");
  const std::string out = sandbox.root() + "/zipped.zip";
  fs::remove(out);
  std::string output, error;
  int status = -1;
  tools::run_program(
      {"sh", "-c",
       "cd '" + dir + "' && " + extra_files + " zip -q -X " + options + " '" + out + "' *"},
      &output, &status, &error);
  fs::remove_all(dir);
  std::ifstream in(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The archive with every copy of a CRC (in the local header, the central
// directory, a data descriptor) replaced by another.
std::string with_crc(std::string archive, uint32_t crc, uint32_t claimed) {
  const auto little_endian = [](uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  const std::string from = little_endian(crc), to = little_endian(claimed);
  for (size_t at = 0; (at = archive.find(from, at)) != std::string::npos; at += 4) {
    archive.replace(at, 4, to);
  }
  return archive;
}

// The reason for a ZIP without its end record.
constexpr const char* kCutShort =
    "the end of the ZIP archive's central directory is missing: the file is cut short or damaged";

TEST(BuiltinReader, UnreadablePacketsSayWhy) {
  Sandbox sandbox;
  sandbox.write_config(builtin_config());
  const tools::PacketPlan spec = mixed_packet(true);
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(spec, &files, &error)) << error;
  const std::string control = files["CONTROL.DAT"], messages = files["MESSAGES.DAT"];
  const std::string good = stored_zip({{"CONTROL.DAT", control}, {"MESSAGES.DAT", messages}});
  // The CRC that MESSAGES.DAT would have with its last byte changed: the
  // data differs from its CRC in the last block alone, which only the end
  // of the entry shows.
  std::string changed = messages;
  changed.back() = static_cast<char>(changed.back() ^ 1);
  const uint32_t crc = crc32_of(messages), changed_crc = crc32_of(changed);
  struct Case {
    const char* what;
    std::string command;  // makes OUT from the packet's files; or
    std::string bytes;    // the packet's bytes
    std::string reason;
  } cases[] = {
      {"encrypted entries", "zip -q -P secret OUT *", "", "Passphrase required for this entry"},
      {"Deflate64", "7zz a -bd -bso0 -tzip -mm=Deflate64 OUT *", "",
       "Unsupported ZIP compression method (9: deflation-64-bit)"},
      // A file that is no archive at all: see unreadable_packets_test.
      // The last byte of MESSAGES.DAT's data, before the central directory.
      {"a CRC error", "",
       flip_byte(good,
                 good.size() - 22 - 2 * 46 - std::string("CONTROL.DATMESSAGES.DAT").size() - 1),
       "ZIP bad CRC"},
      {"a CRC error in the last block, deflated", "",
       with_crc(zipped(sandbox, spec, ""), crc, changed_crc), "ZIP bad CRC in MESSAGES.DAT"},
      {"a CRC error in the last block, stored", "",
       with_crc(zipped(sandbox, spec, "-0"), crc, changed_crc), "ZIP bad CRC in MESSAGES.DAT"},
      {"a CRC error in the last block, zip64", "",
       with_crc(zipped(sandbox, spec, "-fz"), crc, changed_crc), "ZIP bad CRC in MESSAGES.DAT"},
      {"a lying size", "",
       stored_zip(
           {{"CONTROL.DAT", control},
            {"MESSAGES.DAT", messages, 0100644, static_cast<uint32_t>(messages.size() + 4000)}}),
       "Truncated ZIP file data"},
      {"cut in half", "", good.substr(0, good.size() / 2), kCutShort},
      // The end record (22 bytes) cut: every entry is still whole, and
      // unzip refuses the file.
      {"end record cut by 1 byte", "", good.substr(0, good.size() - 1), kCutShort},
      {"end record cut off", "", good.substr(0, good.size() - 22), kCutShort},
      {"end record and a byte cut off", "", good.substr(0, good.size() - 23), kCutShort},
  };
  for (const Case& c : cases) {
    fs::remove(sandbox.path("BAD.QWK"));
    if (c.command.empty()) {
      sandbox.write_file("BAD.QWK", c.bytes);
    } else {
      const std::string dir = packet_files(sandbox, spec, "bad");
      std::string command = c.command;
      command.replace(command.find("OUT"), 3, "'" + sandbox.path("BAD.QWK") + "'");
      shell("cd '" + dir + "' && " + command);
    }
    const RunResult run = sandbox.run({"BAD.QWK", "/Q"});
    EXPECT_EQ(run.status, 1) << c.what;
    const std::string expected = unreadable("BAD.QWK", c.reason);
    const size_t at = run.out.find("Error: Could not open");
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << run.out;
    // libarchive's reason may go on (the CRC values): the start is what counts.
    const std::string shown = run.out.substr(at);
    EXPECT_EQ(shown.substr(0, shown.find(c.reason) + c.reason.size()),
              expected.substr(0, expected.find(c.reason) + c.reason.size()))
        << c.what << "\n"
        << run.out;
    EXPECT_NE(shown.find("; an external archiver named in BRENTAL.CFG may read it.\n"),
              std::string::npos)
        << c.what << "\n"
        << run.out;
    EXPECT_EQ(entries_of(sandbox.work_dir()), std::vector<std::string>{"BAD.QWK"}) << c.what;
    // Said before any of the packet is shown.
    EXPECT_EQ(run.out.find("BBS name"), std::string::npos) << c.what << "\n" << run.out;
  }
}

// A packet large enough to be counted while it streams, whose first
// conference passes the senders' limit: a CRC error in MESSAGES.DAT's last
// block still ends the run with the reason alone, before any of the packet
// or its counting is shown. With index files and without.
TEST(BuiltinReader, ACrcErrorAtTheEndComesBeforeWhatWasCounted) {
  for (bool index_files : {true, false}) {
    SCOPED_TRACE(index_files ? "index files" : "no index files");
    Sandbox sandbox;
    sandbox.write_config(builtin_config());
    tools::PacketPlan spec;
    std::vector<tools::MessagePlan> first, second;
    for (int i = 0; i < 900; ++i) {
      first.push_back(message("03-14-26", "10:15", "Sender " + std::to_string(i), "All", "Hi"));
    }
    for (int i = 0; i < 700; ++i)
      second.push_back(message("03-14-26", "10:15", "Sam", "All", "Hi"));
    spec.conferences = {conference_of(0, "First", first), conference_of(1, "Second", second)};
    for (tools::ConferencePlan& c : spec.conferences) c.write_index = index_files;
    std::map<std::string, std::string> files;
    std::string error;
    ASSERT_TRUE(tools::packet_file_contents(spec, &files, &error)) << error;
    std::string changed = files["MESSAGES.DAT"];
    changed.back() = static_cast<char>(changed.back() ^ 1);
    sandbox.write_file("BAD.QWK", with_crc(zipped(sandbox, spec, ""),
                                           crc32_of(files["MESSAGES.DAT"]), crc32_of(changed)));
    const RunResult run = sandbox.run({"BAD.QWK", "/Q"});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Error: Could not open MESSAGES.DAT !"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ZIP bad CRC in MESSAGES.DAT"), std::string::npos) << run.out;
    for (const char* never : {"BBS name", "Processing conference", "<800 people"}) {
      EXPECT_EQ(run.out.find(never), std::string::npos) << never << "\n" << run.out;
    }
    // Whole, the same packet stops at the limit, in its first conference.
    sandbox.make_packet(spec, "GOOD.QWK");
    const RunResult good = sandbox.run({"GOOD.QWK", "/Q"});
    EXPECT_EQ(good.status, 1) << good.out;
    EXPECT_NE(good.out.find("Processing conference #0 [First]...#800\n"
                            "Error: this program currently supports only <800 people"),
              std::string::npos)
        << good.out;
    EXPECT_EQ(good.out.find("[Second]"), std::string::npos) << good.out;
  }
}

// The built-in reader checks the entries it reads; a bulletin it skips
// may be damaged without a word, since it changes no count. unzip checks
// every member: the external path warns, ends with status 2 and leaves the
// packet out of the date store.
TEST(BuiltinReader, ACrcErrorInAnEntryNotReadGoesUnseen) {
  Sandbox sandbox;
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(mixed_packet(true), &files, &error)) << error;
  std::vector<ZipEntry> entries;
  for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
  const std::string bulletin = "Welcome to the board.\r\n";
  entries.push_back({"BLT-0.1", bulletin});
  std::string stored = stored_zip(entries);
  stored[stored.find("Welcome")] = 'w';
  // Deflated by zip, the bulletin's CRC made wrong.
  std::string other = bulletin;
  other[0] = 'w';
  const std::string deflated = with_crc(
      zipped(sandbox, mixed_packet(true), "", "printf 'Welcome to the board.\\r\\n' > BLT-0.1 &&"),
      crc32_of(bulletin), crc32_of(other));
  const std::string store = sandbox.program_dir() + "/DAMAGED.BR";
  const struct {
    std::string config;
    int status;
    size_t registered;  // bytes of the register after the run
    bool warned;
  } cases[] = {
      {builtin_config(), 0, 12, false},
      {unzip_config(), 2, 0, true},
  };
  for (const std::string* packet : {&std::as_const(stored), &deflated}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.config + (packet == &deflated ? "deflated" : "stored"));
      sandbox.write_file("DAMAGED.QWK", *packet);
      for (const char* extension : {"1", "2"}) fs::remove(store + extension);
      sandbox.write_config(c.config);
      const RunResult run = sandbox.run({"DAMAGED.QWK", "/C", "/Q"});
      EXPECT_EQ(run.status, c.status) << run.out;
      EXPECT_NE(run.out.find("Processing conference #300 [Three hundred]...Done"),
                std::string::npos)
          << run.out;
      EXPECT_EQ(run.out.find("Warning: The archiver") != std::string::npos, c.warned) << run.out;
      EXPECT_EQ(sandbox.read_file(store + "2").size(), c.registered);
    }
  }
}

// A local header that disagrees with the central directory: the built-in
// reader reads the entry that the central directory describes and checks
// its data against it, as libzip does; unzip warns of a name that does
// not match, takes the central one too and ends with a failure.
TEST(BuiltinReader, TheCentralDirectoryCounts) {
  Sandbox sandbox;
  sandbox.make_packet(mixed_packet(true), "REFERENCE.QWK");
  sandbox.write_config(unzip_config());
  const Reading expected = read_packet(sandbox, "REFERENCE.QWK");
  ASSERT_EQ(expected.status, 0) << expected.out;
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(mixed_packet(true), &files, &error)) << error;
  std::vector<ZipEntry> entries;
  for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
  std::string packet = stored_zip(entries);
  // MESSAGES.DAT's local header (30 bytes before its name, which it holds
  // first) names another file and gives its sizes as 0.
  const size_t local = packet.find("MESSAGES.DAT") - 30;
  packet.replace(local + 30, 12, "MESSAGEX.DAT");
  packet.replace(local + 18, 8, std::string(8, '\0'));
  sandbox.write_file("REFERENCE.QWK", packet);
  sandbox.write_config(builtin_config());
  expect_same_reading(expected, read_packet(sandbox, "REFERENCE.QWK"), "local header");
}

TEST(BuiltinReader, HostileEntriesAreNeverWritten) {
  Sandbox sandbox;
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(mixed_packet(false), &files, &error)) << error;
  const std::string outside = sandbox.root() + "/outside";
  fs::create_directories(outside);
  const std::vector<ZipEntry> hostile = {
      {"../MESSAGES.DAT", files["MESSAGES.DAT"]},
      {outside + "/MESSAGES.DAT", files["MESSAGES.DAT"]},
      {"SUB/MESSAGES.DAT", files["MESSAGES.DAT"]},
      {"SUB\\MESSAGES.DAT", files["MESSAGES.DAT"]},
      {"MESSAGES.DAT", outside + "/TARGET", 0120777},  // a link
      {"CONTROL.DAT", files["CONTROL.DAT"]},
  };
  sandbox.write_file("HOSTILE.QWK", stored_zip(hostile));
  sandbox.write_config(builtin_config());
  const RunResult run = sandbox.run({"HOSTILE.QWK", "/Q"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("Error: Could not open MESSAGES.DAT !"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("built-in reader could not"), std::string::npos) << run.out;
  EXPECT_EQ(entries_of(sandbox.work_dir()), std::vector<std::string>{"HOSTILE.QWK"});
  EXPECT_TRUE(entries_of(outside).empty());
  for (const std::string& name : entries_of(sandbox.root())) {
    EXPECT_TRUE(name == "bin" || name == "work" || name == "outside" || name.rfind("keys.", 0) == 0)
        << name;
  }

  // Beside a real MESSAGES.DAT they are passed over: the same answers as
  // unzip gives for the packet alone.
  sandbox.make_packet(mixed_packet(false), "GOOD.QWK");
  sandbox.write_config(unzip_config());
  const Reading expected = read_packet(sandbox, "GOOD.QWK");
  std::vector<ZipEntry> with_real = hostile;
  with_real.back() = {"MESSAGES.DAT", files["MESSAGES.DAT"]};
  with_real.push_back({"CONTROL.DAT", files["CONTROL.DAT"]});
  sandbox.write_file("GOOD.QWK", stored_zip(with_real));
  sandbox.write_config(builtin_config());
  expect_same_reading(expected, read_packet(sandbox, "GOOD.QWK"), "hostile entries beside");
  EXPECT_TRUE(entries_of(outside).empty());
}

TEST(BuiltinReader, NamesAreFoundAsOnDisk) {
  // Of two names that differ in case, the first in name order counts, as
  // in the unpacked directory; other entries are skipped unread, even when
  // they could not be read.
  Sandbox sandbox;
  tools::PacketPlan first = mixed_packet(true), second = mixed_packet(false);
  second.bbs_name = "Second BBS";
  second.conferences[0].messages[0].from = "Mallory";
  std::map<std::string, std::string> a, b;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(first, &a, &error)) << error;
  ASSERT_TRUE(tools::packet_file_contents(second, &b, &error)) << error;
  std::vector<ZipEntry> entries = {
      {"messages.dat", b["MESSAGES.DAT"]}, {"Control.Dat", b["CONTROL.DAT"]},
      {"CONTROL.DAT", a["CONTROL.DAT"]},   {"MESSAGES.DAT", a["MESSAGES.DAT"]},
      {"PERSONAL.NDX", "not read"},        {"NEWS", std::string(1 << 20, 'x'), 0100644, 17}};
  for (const auto& [name, bytes] : a) {
    if (name.find(".NDX") != std::string::npos) entries.push_back({name, bytes});
  }
  // unzip stops at the lying NEWS; the reference leaves it out.
  std::vector<ZipEntry> readable;
  for (const ZipEntry& entry : entries) {
    if (entry.name != "NEWS") readable.push_back(entry);
  }
  sandbox.write_file("CASES.QWK", stored_zip(readable));
  sandbox.write_config(unzip_config());
  const Reading expected = read_packet(sandbox, "CASES.QWK");
  ASSERT_EQ(expected.status, 0) << expected.out;
  EXPECT_NE(expected.out.find("BBS name     : Brental Sample BBS"), std::string::npos);
  sandbox.write_file("CASES.QWK", stored_zip(entries));
  sandbox.write_config(builtin_config());
  expect_same_reading(expected, read_packet(sandbox, "CASES.QWK"), "case variants");
}

TEST(BuiltinReader, SmallFilesAreCapped) {
  Sandbox sandbox;
  sandbox.write_config(builtin_config());
  for (const char* name : {"CONTROL.DAT", "005.NDX"}) {
    tools::PacketPlan spec = mixed_packet(true);
    sandbox.make_packet(spec, "BIG.QWK", [&](const std::string& dir) {
      std::ofstream(dir + "/" + name, std::ios::binary | std::ios::app)
          << std::string((8 << 20) + 1, '0');
    });
    const RunResult run = sandbox.run({"BIG.QWK", "/Q"});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.out.find(std::string("ERROR: ") + name +
                           " in BIG.QWK holds more than 8 MiB; a packet's control and index "
                           "files are far smaller, so this is no packet Brental can read.\n"),
              std::string::npos)
        << run.out;
  }
}

// Both paths load a packet into memory by the same rules: unpacked by
// unzip, a control or index file past the cap ends the run too, and the
// scratch directory goes.
TEST(BuiltinReader, TheExternalPathCapsSmallFilesAlike) {
  Sandbox sandbox;
  sandbox.write_config(unzip_config());
  tools::PacketPlan spec = mixed_packet(true);
  sandbox.make_packet(spec, "BIG.QWK", [&](const std::string& dir) {
    std::ofstream(dir + "/005.NDX", std::ios::binary | std::ios::app)
        << std::string((8 << 20) + 1, '0');
  });
  const RunResult run = sandbox.run({"BIG.QWK", "/Q"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("ERROR: 005.NDX in BIG.QWK holds more than 8 MiB"), std::string::npos)
      << run.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

TEST(BuiltinReader, ZipBombIsStreamedThrough) {
  // 256 MiB of zeros in about 250 KB: streamed, never kept, never written.
  Sandbox sandbox;
  sandbox.make_packet(mixed_packet(false), "BOMB.QWK", [](const std::string& dir) {
    fs::resize_file(dir + "/MESSAGES.DAT", uintmax_t{256} << 20);
  });
  sandbox.write_config(builtin_config());
  const RunResult run = sandbox.run({"BOMB.QWK", "/Q"});
  EXPECT_EQ(run.status, 0) << run.out;
  // The packet's own messages lie at the start; the zeros hold none.
  EXPECT_NE(run.out.find("Processing conference #300 [Three hundred]...Done"), std::string::npos)
      << run.out;
  EXPECT_EQ(entries_of(sandbox.work_dir()), std::vector<std::string>{"BOMB.QWK"});
}

TEST(BuiltinReader, ManyTinyEntries) {
  Sandbox sandbox;
  sandbox.make_packet(mixed_packet(true), "REFERENCE.QWK");
  sandbox.write_config(unzip_config());
  const Reading expected = read_packet(sandbox, "REFERENCE.QWK");
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(mixed_packet(true), &files, &error)) << error;
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 60000; ++i) entries.push_back({"F" + std::to_string(i), ""});
  for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
  sandbox.write_file("REFERENCE.QWK", stored_zip(entries));
  sandbox.write_config(builtin_config());
  expect_same_reading(expected, read_packet(sandbox, "REFERENCE.QWK"), "60,000 entries");
}

TEST(BuiltinReader, SeveralLargePacketsInOneRun) {
  // Packets of thousands of headers, whose keeping runs beside the reading,
  // and whose name numbers start afresh in each packet of the run.
  Sandbox sandbox;
  tools::GeneratorOptions options;
  options.messages = 5000;
  options.conferences = 7;
  sandbox.make_packet(tools::generate_packet(options), "A.QWK");
  options.seed = 2;
  options.index_files = tools::IndexFiles::none;
  sandbox.make_packet(tools::generate_packet(options), "B.QWK");
  const auto read_both = [&](const std::map<std::string, std::string>& env = {}) {
    for (const char* file : {"R.LST", "R.LOG", "R.JSON"}) fs::remove(sandbox.path(file));
    const RunResult run =
        sandbox.run({"--json", "R.JSON", "?.QWK", "@R.LST", "!R.LOG"}, "12345678Re\n9All\n", env);
    return Reading{run.status, without_scratch_lines(run.out + run.err), sandbox.read_file("R.LST"),
                   sandbox.read_file("R.LOG"), sandbox.read_file("R.JSON")};
  };
  // Between packets the built-in path leaves an empty line where the
  // external one says it removes the scratch directory.
  const auto without_empty_lines = [](Reading reading) {
    std::string out;
    for (const std::string& line : lines_of(reading.out)) {
      if (!line.empty()) out += line + "\n";
    }
    reading.out = out;
    return reading;
  };
  sandbox.write_config(unzip_config());
  const Reading expected = without_empty_lines(read_both());
  ASSERT_EQ(expected.status, 0) << expected.out;
  ASSERT_NE(expected.out.find("(2 of 2)"), std::string::npos) << expected.out;
  sandbox.write_config(builtin_config());
  expect_same_reading(expected, without_empty_lines(read_both()), "two packets of 5,000 messages");
  // Kept on one thread, as BRENTAL_THREADS=1 asks.
  expect_same_reading(expected, without_empty_lines(read_both({{"BRENTAL_THREADS", "1"}})),
                      "the same on one thread");
}

// A run without a list file counts each packet while it streams: the
// first with index files, the second without them (after the first, so
// after its stream), the third with them again, into statistics that hold
// the others. The same as the run with a list file, which counts each
// packet after its stream, on both readers.
TEST(BuiltinReader, PacketsCountedWhileTheyStreamCountAsAfter) {
  Sandbox sandbox;
  tools::GeneratorOptions options;
  options.messages = 3000;
  options.conferences = 5;
  options.replies = 40;
  sandbox.make_packet(tools::generate_packet(options), "A.QWK");
  options.seed = 2;
  options.index_files = tools::IndexFiles::none;
  sandbox.make_packet(tools::generate_packet(options), "B.QWK");
  options.seed = 3;
  options.index_files = tools::IndexFiles::padded;
  sandbox.make_packet(tools::generate_packet(options), "C.QWK");
  const auto read_all = [&](bool list) {
    for (const char* file : {"R.LST", "R.LOG", "R.JSON"}) fs::remove(sandbox.path(file));
    std::vector<std::string> arguments = {"--json", "R.JSON", "?.QWK", "!R.LOG"};
    if (list) arguments.push_back("@R.LST");
    const RunResult run = sandbox.run(arguments, "123456B7\x1b");
    std::string out;
    for (const std::string& line : lines_of(run.out + run.err)) {
      if (line.find("R.LST") == std::string::npos) out += line + "\n";
    }
    return Reading{run.status, out, "", sandbox.read_file("R.LOG"), sandbox.read_file("R.JSON")};
  };
  for (const std::string& config : {builtin_config(), unzip_config()}) {
    SCOPED_TRACE(config);
    sandbox.write_config(config);
    const Reading after = read_all(true);
    ASSERT_EQ(after.status, 0) << after.out;
    ASSERT_NE(after.out.find("(3 of 3)"), std::string::npos) << after.out;
    expect_same_reading(after, read_all(false), "counted while streaming");
  }
}

// Ctrl-C while a long archive is read: the run ends there, before the
// packet's header is shown, as it does while an external archiver runs.
TEST(BuiltinReader, InterruptWhileReading) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  Sandbox sandbox;
  sandbox.make_packet(mixed_packet(true), "A.QWK");
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(mixed_packet(true), &files, &error)) << error;
  // A million entries behind the packet's files take seconds to pass.
  std::vector<ZipEntry> entries;
  entries.reserve(1000010);
  for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
  for (int i = 0; i < 1000000; ++i) entries.push_back({"F" + std::to_string(i), ""});
  sandbox.write_file("B.QWK", stored_zip(entries));
  entries.clear();
  sandbox.write_config(builtin_config());
  TmuxSession pane(sandbox);
  std::string output;
  // The shell lives on past Ctrl-C to tell the status.
  ASSERT_TRUE(pane.start("trap : INT; " + shell_quoted(sandbox.program_dir() + "/brental") +
                             " '?.QWK' /Q; echo STATUS=$?; sleep 600",
                         &output))
      << output;
  // The first packet counted, the second is being read.
  ASSERT_TRUE(pane.wait_for_text("[Three hundred]...Done")) << pane.capture();
  pane.send_keys("C-c");
  ASSERT_TRUE(pane.wait_for_text("STATUS=")) << pane.capture();
  const std::string screen = pane.capture();
  EXPECT_NE(screen.find("Interrupted."), std::string::npos) << screen;
  EXPECT_NE(screen.find("STATUS=130"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("(2 of 2)"), std::string::npos) << screen;
}

TEST(BuiltinReader, NoScratchDirectoryAndNoLock) {
  // A scratch directory left by another run stays as it is, and a run of
  // the external path at the same time is not in the way.
  Sandbox sandbox;
  sandbox.make_packet(mixed_packet(true), "P.QWK");
  fs::create_directories(sandbox.path("TEMPDIR.QWK"));
  sandbox.write_file("TEMPDIR.QWK/MESSAGES.DAT", "someone's own");
  sandbox.write_config(builtin_config());
  const RunResult run = sandbox.run({"P.QWK", "/Q"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("temporary directory"), std::string::npos) << run.out;
  EXPECT_EQ(sandbox.read_file("TEMPDIR.QWK/MESSAGES.DAT"), "someone's own");
  EXPECT_EQ(entries_of(sandbox.work_dir()), (std::vector<std::string>{"P.QWK", "TEMPDIR.QWK"}));
}

}  // namespace
}  // namespace brental::testing
