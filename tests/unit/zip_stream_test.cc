// The ZIP stream over archives in memory: which archives it takes (and
// which it leaves to libarchive), the entries' names, kinds and bytes, and
// every entry read checked against its directory record.
#include "packet/zip_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/builtin_reader.h"
#include "support/deflated_text.h"
#include "support/fault_env.h"
#include "support/mem_env.h"
#include "tools/zip_writer.h"

namespace brental {
namespace {

using tools::stored_zip;
using tools::ZipEntry;

const std::string kText = testing::deflated_text_plain();
const std::string kDeflated = testing::deflated_text();

ZipEntry deflated_entry(const std::string& name) {
  ZipEntry entry(name, kText);
  entry.deflated = kDeflated;
  return entry;
}

// One entry as the stream hands it over.
struct Read {
  std::string name;
  FileType type;
  std::string bytes;
};

class ZipStreamTest : public ::testing::Test {
 protected:
  std::unique_ptr<ZipStream> open(const std::string& archive) {
    env_.add_file("P.QWK", archive);
    file_ = env_.random_access("P.QWK");
    return ZipStream::open(*file_);
  }
  static std::vector<Read> read_all(EntryStream& stream) {
    std::vector<Read> entries;
    while (stream.next_entry()) {
      Read read{std::string(stream.name()), stream.type(), ""};
      std::string_view piece;
      while (stream.read_piece(&piece)) read.bytes.append(piece);
      entries.push_back(read);
    }
    return entries;
  }
  // The reason the stream gives for the first entry's bytes.
  std::string reason_reading(const std::string& archive) {
    std::unique_ptr<ZipStream> stream = open(archive);
    if (stream == nullptr) return "not taken";
    try {
      read_all(*stream);
    } catch (const ArchiveError& error) {
      return error.what();
    }
    return "read";
  }

  testing::MemEnv env_;
  std::unique_ptr<RandomAccessFile> file_;
};

TEST_F(ZipStreamTest, HandsOverStoredAndDeflatedEntries) {
  std::unique_ptr<ZipStream> stream = open(stored_zip({
      {"CONTROL.DAT", "stored bytes\r\n"},
      deflated_entry("MESSAGES.DAT"),
      {"EMPTY", ""},
      {"SUB/", "", 040755},
      {"LINK", "TARGET", 0120777},
      {"FIFO", "", 010644},
  }));
  ASSERT_NE(stream, nullptr);
  const std::vector<Read> entries = read_all(*stream);
  ASSERT_EQ(entries.size(), 6u);
  const struct {
    const char* name;
    FileType type;
    std::string bytes;
  } expected[] = {
      {"CONTROL.DAT", FileType::regular, "stored bytes\r\n"},
      {"MESSAGES.DAT", FileType::regular, kText},
      {"EMPTY", FileType::regular, ""},
      {"SUB/", FileType::directory, ""},
      {"LINK", FileType::symlink, "TARGET"},
      {"FIFO", FileType::other, ""},
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].type, expected[i].type);
    EXPECT_EQ(entries[i].bytes, expected[i].bytes);
  }
}

TEST_F(ZipStreamTest, AnEntryLeftUnreadIsNeitherReadNorChecked) {
  ZipEntry damaged = deflated_entry("BULLETIN");
  damaged.claimed_crc = 1;
  std::unique_ptr<ZipStream> stream = open(stored_zip({damaged, {"CONTROL.DAT", "read"}, damaged}));
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->next_entry());
  ASSERT_TRUE(stream->next_entry());
  std::string_view piece;
  ASSERT_TRUE(stream->read_piece(&piece));
  EXPECT_EQ(piece, "read");
  // Half read: the rest of it is not checked either.
  ASSERT_TRUE(stream->next_entry());
  ASSERT_TRUE(stream->read_piece(&piece));
  EXPECT_FALSE(stream->next_entry());
}

TEST_F(ZipStreamTest, EntriesThatDoNotMatchTheirDirectoryRecord) {
  ZipEntry bad_crc = deflated_entry("MESSAGES.DAT");
  bad_crc.claimed_crc = 0x12345678;
  ZipEntry bad_stored_crc("MESSAGES.DAT", kText);
  bad_stored_crc.claimed_crc = 0x12345678;
  ZipEntry too_short = deflated_entry("MESSAGES.DAT");
  too_short.claimed_size = static_cast<uint32_t>(kText.size() + 1);
  ZipEntry too_long = deflated_entry("MESSAGES.DAT");
  too_long.claimed_size = static_cast<uint32_t>(kText.size() - 1);
  ZipEntry cut = deflated_entry("MESSAGES.DAT");
  cut.deflated = kDeflated.substr(0, 30);
  ZipEntry damaged = deflated_entry("MESSAGES.DAT");
  damaged.deflated = std::string("\xff\xff\xff\xff", 4);
  const struct {
    const char* what;
    ZipEntry entry;
    std::string reason;  // how it begins
  } cases[] = {
      {"a deflated entry's CRC", bad_crc,
       "ZIP bad CRC in MESSAGES.DAT: 0x8cf3081f should be 0x12345678"},
      // libzip checks a stored entry itself.
      {"a stored entry's CRC", bad_stored_crc, "ZIP bad CRC in MESSAGES.DAT"},
      {"inflating to less", too_short,
       "Truncated ZIP file data in MESSAGES.DAT: 1080 of 1081 bytes"},
      {"inflating to more", too_long, "MESSAGES.DAT holds more than the 1079 bytes"},
      {"deflate data cut short", cut, "Truncated ZIP file data in MESSAGES.DAT"},
      {"damaged deflate data", damaged, "damaged deflate data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reason = reason_reading(stored_zip({c.entry}));
    EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << reason;
  }
}

TEST_F(ZipStreamTest, LeavesOtherArchivesToLibarchive) {
  std::string deflate64 = stored_zip({deflated_entry("MESSAGES.DAT")});
  // The method field of both headers: 8 (deflate) becomes 9 (Deflate64).
  for (size_t at = 0; (at = deflate64.find(std::string("\x08\x00\x00\x00\x21\x00", 6), at)) !=
                      std::string::npos;) {
    deflate64[at] = 9;
  }
  std::string encrypted = stored_zip({{"MESSAGES.DAT", "x"}});
  // The flags of both headers: bit 0, encrypted.
  for (size_t at = 0; (at = encrypted.find(std::string("\x14\x00\x00\x00\x00\x00", 6), at)) !=
                      std::string::npos;) {
    encrypted[at + 2] = 1;
  }
  const struct {
    const char* what;
    std::string archive;
  } cases[] = {
      {"no archive", "This is a text file.\r\n"},
      {"an empty file", ""},
      {"Deflate64", deflate64},
      {"an encrypted entry", encrypted},
      {"cut short", stored_zip({{"MESSAGES.DAT", kText}}).substr(0, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open(c.archive), nullptr);
  }
}

TEST_F(ZipStreamTest, TheLocalHeaderDoesNotCount) {
  // The central directory names the entry and says how large it is; the
  // local header may say otherwise.
  std::string archive = stored_zip({{"MESSAGES.DAT", kText}});
  archive.replace(30, 12, "XESSAGES.TXT");       // the local header's name
  archive.replace(18, 8, std::string(8, '\0'));  // its sizes
  std::unique_ptr<ZipStream> stream = open(archive);
  ASSERT_NE(stream, nullptr);
  const std::vector<Read> entries = read_all(*stream);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "MESSAGES.DAT");
  EXPECT_EQ(entries[0].bytes, kText);
}

TEST_F(ZipStreamTest, AFailedReadIsNoEndOfTheArchive) {
  const std::string archive = stored_zip({{"CONTROL.DAT", "x"}, deflated_entry("MESSAGES.DAT")});
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(::testing::Message() << "read " << nth);
    testing::MemEnv base;
    base.add_file("P.QWK", archive);
    testing::FaultEnv env(base);
    env.fail(testing::FaultEnv::kRead, nth, EIO);
    std::unique_ptr<RandomAccessFile> file;
    ASSERT_TRUE(env.open_unmapped("P.QWK", &file).ok());
    try {
      std::unique_ptr<EntryStream> stream = open_archive_entries(*file);
      read_all(*stream);
      break;  // past the last read
    } catch (const ArchiveFileError& error) {
      EXPECT_EQ(error.status, Status::failed(EIO));
    }
    ASSERT_LT(nth, 20);
  }
}

}  // namespace
}  // namespace brental
