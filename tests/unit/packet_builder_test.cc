/*
 * Checks the packet builder from its smallest pieces up: MBF numbers, index records and 128-byte
 * headers are compared with bytes spelled out by hand, then whole packets are written to temporary
 * directories and read back. Index records are decoded by a separate MBF reader defined here, so a
 * mistake in the encoder can't cancel itself out. The packet tests start from one small plan of
 * two conferences and change single settings of it. Generated packets are checked for repeatable
 * bytes and for the exact counts asked for. The archive test runs the unzip program, which must be
 * installed.
 */
#include "tools/packet_builder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/temp_dir.h"

namespace brental::tools {
namespace {

namespace fs = std::filesystem;
using brental::tools::TempDir;

// Binary mode keeps the CR LF line ends for the comparisons. A file that can't be opened reads as
// an empty string, just like an empty file.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes ints so that values above 0x7F need no cast at the call, and builds the string byte by
// byte so that zero bytes are kept.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// The value of an MBF single straight from its definition, (1 + m / 2^23) * 2^(e - 129).
double mbf_value(const std::string& b) {
  // char may be signed; without the cast a byte such as 0x81 would be negative and spoil the
  // shifts and the exponent.
  const auto u = [&b](size_t i) { return static_cast<unsigned char>(b[i]); };
  // An exponent byte of 0 means zero, whatever the mantissa holds.
  if (u(3) == 0) return 0;
  // The mantissa is stored low byte first. The top bit of byte 2 is the sign and is masked off
  // here. For 3, bytes 00 00 40 82, the mantissa is 0x400000, half of 2^23, so the value is 1.5 *
  // 2^(130 - 129) = 3.
  const double mantissa = u(0) | u(1) << 8 | (u(2) & 0x7F) << 16;
  const double value = std::ldexp(1 + mantissa / (1 << 23), u(3) - 129);
  return (u(2) & 0x80) != 0 ? -value : value;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values other than EOF, so each byte goes through unsigned
  // char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The exponent byte is the power of two plus 129: 1 gives 0x81 and 0.5 gives 0x80. The largest
// float would need 127 + 129 = 256, more than a byte holds, so it saturates; 2^-140 would need a
// negative exponent byte and becomes zero.
TEST(MbfBytes, GoldenValues) {
  const struct {
    float value;
    std::string expected;
  } cases[] = {
      {1, bytes({0x00, 0x00, 0x00, 0x81})},
      {2, bytes({0x00, 0x00, 0x00, 0x82})},
      {3, bytes({0x00, 0x00, 0x40, 0x82})},
      {5, bytes({0x00, 0x00, 0x20, 0x83})},
      {100, bytes({0x00, 0x00, 0x48, 0x87})},
      {0, bytes({0x00, 0x00, 0x00, 0x00})},
      {-0.0f, bytes({0x00, 0x00, 0x00, 0x00})},     // MBF has one zero
      {0.5f, bytes({0x00, 0x00, 0x00, 0x80})},      // a fraction
      {-1, bytes({0x00, 0x00, 0x80, 0x81})},        // sign bit in byte 2
      {16777216, bytes({0x00, 0x00, 0x00, 0x99})},  // 2^24, the last exact block number
      {std::ldexp(1.0f, -127), bytes({0x00, 0x00, 0x00, 0x02})},  // subnormal float, still in range
      {std::ldexp(1.0f, -140), bytes({0x00, 0x00, 0x00, 0x00})},  // below the MBF range
      {std::numeric_limits<float>::infinity(), bytes({0xFF, 0xFF, 0x7F, 0xFF})},  // saturates
      {-std::numeric_limits<float>::max(), bytes({0xFF, 0xFF, 0xFF, 0xFF})},  // beyond MBF range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mbf_bytes(c.value), c.expected) << c.value;
  }
}

TEST(MbfBytes, WholeNumbersAndFractionsDecodeExactly) {
  // Whole numbers up to 2^24 fit the 24 significant bits of a float, so the comparison can be
  // exact, with no tolerance.
  for (int n = 1; n <= 200000; ++n) {
    ASSERT_EQ(mbf_value(mbf_bytes(static_cast<float>(n))), n);
  }
  for (float v : {16777215.0f, 2.5f, 1234.75f, -3.125f, 1e30f, 1e-30f}) {
    EXPECT_EQ(mbf_value(mbf_bytes(v)), v);
  }
}

TEST(IndexRecord, GoldenBytes) {
  // A record is five bytes: the block number as an MBF single, here 2, then one byte for the
  // conference.
  EXPECT_EQ(index_record(2, 7), bytes({0x00, 0x00, 0x00, 0x82, 0x07}));
}

TEST(BuildHeader, GoldenBytes) {
  MessagePlan m;
  m.status = '*';
  m.number = "42";
  m.date = "12-31-26";
  m.time = "23:59";
  m.to = "All";
  m.from = "Pat Reader";
  m.subject = "A subject longer than twenty-five";  // cut to 25
  m.text_blocks = 2;
  const std::string expected = std::string("*") +             // 0 status
                               "42     " +                    // 1..7 number
                               "12-31-26" +                   // 8..15 date
                               "23:59" +                      // 16..20 time
                               "All                      " +  // 21..45 to
                               "Pat Reader               " +  // 46..70 from
                               "A subject longer than twe" +  // 71..95 subject
                               "            " +               // 96..107 password
                               "        " +                   // 108..115 reference
                               "3     " +                     // 116..121 blocks with header
                               bytes({0xE1,                   // 122 active
                                      0x34, 0x12,             // 123..124 conference 0x1234
                                      0x00, 0x00}) +          // 125..126 logical number
                               " ";                           // 127 tag-line flag
  // Checked first, so that a slip in the padding of the expected text shows up as a wrong length
  // and not as a confusing difference.
  ASSERT_EQ(expected.size(), 128u);
  EXPECT_EQ(build_header(m, 0x1234), expected);
}

// The field holds the text blocks plus one for the header, left-aligned in six characters and
// padded with blanks.
TEST(BuildHeader, BlockCountField) {
  const struct {
    int text_blocks;
    std::string field;
  } cases[] = {
      {0, "1     "},      // header only
      {12, "13    "},     // two digits, left-aligned
      {-5, "1     "},     // negative counts as no text
      {99998, "99999 "},  // five digits
  };
  for (const auto& c : cases) {
    MessagePlan m;
    m.text_blocks = c.text_blocks;
    EXPECT_EQ(build_header(m, 0).substr(116, 6), c.field) << c.text_blocks;
  }
}

MessagePlan message(std::string number, std::string from, int text_blocks) {
  MessagePlan m;
  m.number = std::move(number);
  m.date = "01-02-26";
  m.time = "03:04";
  m.to = "All";
  m.from = std::move(from);
  m.subject = "Hello";
  m.text_blocks = text_blocks;
  return m;
}

// The messages have 1, 0 and 2 text blocks, so the headers lie at uneven distances and one of them
// has no text. Conference 7 is second in the list, which tells its number from its position.
PacketPlan two_conference_plan() {
  PacketPlan plan;
  plan.conferences.resize(2);
  plan.conferences[0].number = 0;
  plan.conferences[0].name = "Main Board";
  plan.conferences[0].messages = {message("1", "Alice", 1), message("2", "Bob", 0)};
  plan.conferences[1].number = 7;
  plan.conferences[1].name = "Tech Talk";
  plan.conferences[1].messages = {message("10", "Carol", 2)};
  return plan;
}

TEST(WritePacketFiles, TwoConferencesReadBack) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(write_packet_files(two_conference_plan(), dir.path(), &error)) << error;

  EXPECT_EQ(read_file(dir / "CONTROL.DAT"),
            "Brental Sample BBS\r\nBudapest, Hungary\r\n+36-1-555-0199\r\nSam Sysop\r\n"
            "0,SAMPLE\r\n12-22-26,16:04:05\r\nPAT READER\r\nSAMPLE\r\n0\r\n0\r\n"
            "1\r\n"  // conferences minus one
            "0\r\nMain Board\r\n7\r\nTech Talk\r\n"
            "HELLO\r\nNEWS\r\nGOODBYE\r\n");

  // Blocks: 1 packet header, 2 Alice + 3 text, 4 Bob, 5 Carol + 6..7 text.
  const std::string messages = read_file(dir / "MESSAGES.DAT");
  // One packet block, then 2 blocks for Alice, 1 for Bob and 3 for Carol.
  ASSERT_EQ(messages.size(), 7u * 128);
  EXPECT_EQ(messages.substr(0, 11), "Produced by");
  EXPECT_EQ(read_file(dir / "000.NDX"), index_record(2, 0) + index_record(4, 0));
  EXPECT_EQ(read_file(dir / "007.NDX"), index_record(5, 7));

  const struct {
    std::string index;
    size_t record;
    std::string from;
    int conference;
  } expected[] = {{"000.NDX", 0, "Alice", 0}, {"000.NDX", 1, "Bob", 0}, {"007.NDX", 0, "Carol", 7}};
  for (const auto& e : expected) {
    // Record n starts at byte n * 5. mbf_value looks at the first four bytes only, so the
    // conference byte at the end does no harm.
    const std::string record = read_file(dir / e.index).substr(e.record * 5, 5);
    const auto block = static_cast<size_t>(mbf_value(record));
    // Block numbers start at 1, hence the - 1: Bob's block 4 starts at byte 3 * 128 = 384.
    const std::string header = messages.substr((block - 1) * 128, 128);
    EXPECT_EQ(header.substr(46, 25).substr(0, e.from.size()), e.from) << e.index << e.record;
    // Byte 123 is the low byte of the conference number, which is enough for 0 and 7.
    EXPECT_EQ(header[123], e.conference);
  }
}

// The raw settings are written as they stand in place of the computed bytes, even where they make
// the packet unreadable. The rest of the packet keeps its layout.
TEST(WritePacketFiles, FixtureOverrides) {
  PacketPlan plan = two_conference_plan();
  plan.raw_control = "BROKEN\n";
  plan.messages_name = "messages.dat";
  plan.conferences[0].raw_index = bytes({0x00, 0x00, 0x00});  // a cut record
  plan.conferences[1].index_name = "seven.ndx";
  plan.conferences[1].messages[0].raw_header = std::string(128, 'X');
  TempDir dir;
  std::string error;
  ASSERT_TRUE(write_packet_files(plan, dir.path(), &error)) << error;
  EXPECT_EQ(read_file(dir / "CONTROL.DAT"), "BROKEN\n");
  EXPECT_EQ(read_file(dir / "000.NDX"), bytes({0x00, 0x00, 0x00}));
  // The cut index of the first conference changes only that index file; Carol's header is still
  // block 5.
  EXPECT_EQ(read_file(dir / "seven.ndx"), index_record(5, 7));
  // The given name replaces the usual one; no second index file is written beside it.
  EXPECT_FALSE(fs::exists(dir / "007.NDX"));
  const std::string messages = read_file(dir / "messages.dat");
  ASSERT_EQ(messages.size(), 7u * 128);  // the raw header's message still has its text blocks
  // Block 5, Carol's header, starts at 4 * 128.
  EXPECT_EQ(messages.substr(4 * 128, 128), std::string(128, 'X'));
}

TEST(WritePacketFiles, LeavingFilesOut) {
  PacketPlan plan = two_conference_plan();
  plan.write_messages = false;
  plan.write_control = false;
  plan.conferences[1].write_index = false;
  // Has no effect on the first write, which leaves CONTROL.DAT out; the second write below puts it
  // into the file.
  plan.conference_count_line = " 5";
  TempDir dir;
  std::string error;
  ASSERT_TRUE(write_packet_files(plan, dir.path(), &error)) << error;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::set<std::string>{"000.NDX"});

  plan.write_control = true;
  ASSERT_TRUE(write_packet_files(plan, dir.path(), &error)) << error;
  std::istringstream control(read_file(dir / "CONTROL.DAT"));
  std::string line;
  // Ten lines about the board and the reader come first, so the eleventh read leaves the
  // conference count in line. getline removes the LF but not the CR.
  for (int i = 0; i < 11; ++i) std::getline(control, line);
  EXPECT_EQ(line, " 5\r");
}

TEST(WritePacketFiles, Failures) {
  TempDir dir;
  std::string error;
  PacketPlan plan = two_conference_plan();
  // One byte short of a header block. Written as it is, it would shift each block after it, so the
  // writer must refuse it and name the right size.
  plan.conferences[0].messages[1].raw_header = std::string(127, ' ');
  EXPECT_FALSE(write_packet_files(plan, dir.path(), &error));
  EXPECT_NE(error.find("128"), std::string::npos) << error;

  // The temporary stream closes at the end of the statement, so the file exists by the next call.
  // A regular file can't have a directory below it, which makes the write fail.
  std::ofstream(dir / "file") << "x";
  // Without this, the message of the first failure would satisfy the last check.
  error.clear();
  EXPECT_FALSE(write_packet_files(two_conference_plan(), (dir / "file" / "sub").string(), &error));
  EXPECT_FALSE(error.empty());
}

std::vector<std::string> file_names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives the entries in no particular order; callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void expect_same_files(const TempDir& a, const TempDir& b) {
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(file_names(a), file_names(b));
  for (const std::string& name : file_names(a)) {
    // EXPECT_TRUE on the comparison, unlike EXPECT_EQ, doesn't print both files in full when they
    // differ.
    EXPECT_TRUE(read_file(a / name) == read_file(b / name)) << name;
  }
}

// Writing a generated packet directly and writing the plan from generate_packet must give the same
// bytes, so a change to one path has to be made in the other as well.
TEST(Generator, Deterministic) {
  GeneratorOptions options;
  options.messages = 3000;
  TempDir first, second, from_plan, other_seed;
  std::string error;
  ASSERT_TRUE(write_generated_packet(options, first.path(), &error)) << error;
  ASSERT_TRUE(write_generated_packet(options, second.path(), &error)) << error;
  ASSERT_TRUE(write_packet_files(generate_packet(options), from_plan.path(), &error)) << error;
  expect_same_files(first, second);
  expect_same_files(first, from_plan);

  options.seed = 2;
  ASSERT_TRUE(write_generated_packet(options, other_seed.path(), &error)) << error;
  EXPECT_NE(read_file(first / "MESSAGES.DAT"), read_file(other_seed / "MESSAGES.DAT"));
}

TEST(Generator, CountsMatchOptions) {
  GeneratorOptions options;
  options.messages = 3000;
  options.conferences = 4;
  // Beyond the readers' name limits, and more subjects than the random forms give.
  options.senders = 900;
  options.subjects = 1600;
  options.receivers = 850;
  // Three days across a leap day.
  options.first_year = options.last_year = 2024;
  options.first_month = 2;
  options.first_day = 28;
  options.last_month = 3;
  options.last_day = 1;
  const PacketPlan plan = generate_packet(options);

  ASSERT_EQ(plan.conferences.size(), 4u);
  EXPECT_EQ(plan.conferences[0].name, "Main Board");
  EXPECT_EQ(plan.message_count_line, "3000");
  // All but exact_senders and the dates and hours are filled in lower case, since names that
  // differ only in case count as one.
  std::set<std::string> senders, receivers, subjects, dates, hours, exact_senders;
  int replies = 0, private_messages = 0;
  size_t total = 0;
  for (size_t k = 0; k < plan.conferences.size(); ++k) {
    const ConferencePlan& c = plan.conferences[k];
    EXPECT_EQ(c.number, static_cast<int>(k));
    EXPECT_FALSE(c.messages.empty());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      const MessagePlan& m = c.messages[i];
      // Message numbers start again at 1 in each conference.
      EXPECT_EQ(m.number, std::to_string(i + 1));
      EXPECT_LE(m.from.size(), 25u);
      EXPECT_LE(m.to.size(), 25u);
      EXPECT_LE(m.subject.size(), 25u);
      senders.insert(lower(m.from));
      exact_senders.insert(m.from);
      receivers.insert(lower(m.to));
      std::string subject = m.subject;
      // A reply counts under the subject it answers, so one prefix is taken off before the subject
      // is counted. substr accepts subjects shorter than four characters.
      if (lower(subject.substr(0, 4)) == "re: ") {
        subject.erase(0, 4);
        ++replies;
      }
      subjects.insert(lower(subject));
      dates.insert(m.date);
      hours.insert(m.time.substr(0, 2));
      // The comparison adds 1 for a message with status '*' and 0 for the others.
      private_messages += m.status == '*';
    }
    total += c.messages.size();
  }
  EXPECT_EQ(total, 3000u);
  // The counts are exact and not upper limits: among 3000 messages each of the 900 senders must
  // turn up at least once. The same holds for receivers, "All" included, and for subjects.
  EXPECT_EQ(senders.size(), 900u);
  EXPECT_EQ(receivers.size(), 850u);
  EXPECT_TRUE(receivers.count("all"));
  EXPECT_EQ(subjects.size(), 1600u);
  EXPECT_EQ(dates, (std::set<std::string>{"02-28-24", "02-29-24", "03-01-24"}));
  EXPECT_EQ(hours.size(), 24u);
  EXPECT_GT(exact_senders.size(), senders.size());  // some names in another case
  EXPECT_GT(replies, 0);
  EXPECT_GT(private_messages, 0);
}

TEST(Generator, RejectsBadOptions) {
  // Options that a case doesn't name keep their defaults, which the last check shows to be valid,
  // so the named ones alone cause the refusal.
  const struct {
    GeneratorOptions options;
    const char* why;
  } cases[] = {
      {{.messages = -1}, "negative message count"},
      {{.messages = kMaxGeneratedMessages + 1}, "block numbers would pass 2^24"},
      {{.conferences = 0}, "no conference"},
      {{.conferences = kMaxConferences + 1}, "too many conferences"},
      {{.senders = 0}, "no sender"},
      {{.first_month = 2, .first_day = 30}, "no such day"},
      {{.first_year = 2026, .last_year = 2025}, "first date after the last"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(validate_options(c.options, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
  EXPECT_TRUE(validate_options(GeneratorOptions{}, nullptr));
}

std::string run(const std::vector<std::string>& argv) {
  std::string output, error;
  // Starts at -1 so that a program that never ran fails the status check too. The checks are
  // EXPECT because ASSERT can't be used in a function that returns a value.
  int status = -1;
  EXPECT_TRUE(run_program(argv, &output, &status, &error)) << error;
  EXPECT_EQ(status, 0) << output;
  return output;
}

TEST(ZipDirectory, FlatArchiveReplacedAndReproducible) {
  TempDir packet, work;
  std::string error;
  ASSERT_TRUE(write_packet_files(two_conference_plan(), packet.path(), &error)) << error;
  // No extension: zip would add ".zip" if given this name.
  const std::string archive = (work / "PACKET").string();
  ASSERT_TRUE(zip_directory(packet.path(), archive, &error)) << error;
  EXPECT_EQ(file_names(work), std::vector<std::string>{"PACKET"});
  // -Z1 prints bare entry names, one per line, so this checks the order of the entries and that no
  // directory is stored in front of them.
  EXPECT_EQ(run({"unzip", "-Z1", archive}), "000.NDX\n007.NDX\nCONTROL.DAT\nMESSAGES.DAT\n");
  EXPECT_EQ(run({"unzip", "-p", archive, "CONTROL.DAT"}), read_file(packet / "CONTROL.DAT"));

  // A second run replaces the archive rather than adding to it.
  fs::remove(packet / "007.NDX");
  // An archive stores the files' modification times; setting them all to one fixed time keeps them
  // from varying between runs.
  ASSERT_TRUE(set_file_times(packet.path(), 1798761600, &error)) << error;
  ASSERT_TRUE(zip_directory(packet.path(), archive, &error)) << error;
  EXPECT_EQ(run({"unzip", "-Z1", archive}), "000.NDX\nCONTROL.DAT\nMESSAGES.DAT\n");

  const std::string again = (work / "AGAIN.QWK").string();
  ASSERT_TRUE(zip_directory(packet.path(), again, &error)) << error;
  // Same files, same times: the archives must match byte for byte, whatever their own names are.
  EXPECT_TRUE(read_file(archive) == read_file(again));
}

TEST(ZipDirectory, EmptyDirectoryFails) {
  TempDir empty, work;
  std::string error;
  EXPECT_FALSE(zip_directory(empty.path(), (work / "X.QWK").string(), &error));
  EXPECT_FALSE(error.empty());
  // The failed call must not leave an archive behind.
  EXPECT_FALSE(fs::exists(work / "X.QWK"));
}

}  // namespace
}  // namespace brental::tools
