// A ZIP packet read in-process: libzip opens the archive through the Env
// and hands each entry's data as it is stored (ZIP_FL_COMPRESSED); deflated
// data is inflated with ISA-L (inflater.h) and stored data passes through.
// Every entry read to its end has its size and CRC-32 checked against the
// central directory; an entry not read is not checked. libzip reads the
// structure: no header is parsed here.
//
// Only the common ZIP is taken: every entry stored or deflated, none
// encrypted. open() leaves any other archive to libarchive
// (archive_stream.h), which reads the other methods and formats and says
// why it refuses what it cannot read.
//
// Nothing is ever written: entries are names and bytes, never paths.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/archive_error.h"
#include "packet/entry_stream.h"
#include "packet/inflater.h"
#include "util/env.h"

struct zip;
struct zip_file;

namespace brental {

struct ZipSource;

class ZipStream : public EntryStream {
 public:
  // The archive as a stream, or null when it is no ZIP that this stream
  // takes (not a ZIP libzip opens, another method, an encrypted entry).
  // Entries are read by their central directory records, whatever their
  // local headers say. Throws ArchiveFileError when the file could not be
  // read.
  // Requires: file outlives the stream.
  static std::unique_ptr<ZipStream> open(RandomAccessFile& file);
  ~ZipStream() override;
  ZipStream(const ZipStream&) = delete;
  ZipStream& operator=(const ZipStream&) = delete;

  // As EntryStream. Throw ArchiveError (a CRC or a size that does not
  // match, damaged deflate data, data cut short), ArchiveFileError.
  bool next_entry() override;
  std::string_view name() const override { return name_; }
  FileType type() const override { return type_; }
  bool read_piece(std::string_view* piece) override;
  std::optional<std::vector<std::string>> names_after() const override;

 private:
  ZipStream(std::unique_ptr<ZipSource> source, zip* archive);
  // The stored bytes of the open entry; false at their end.
  bool read_stored(std::string_view* piece);
  // Checks the entry read to its end against the directory.
  void check_entry_end() const;
  [[noreturn]] void fail_read() const;
  void close_entry();

  std::unique_ptr<ZipSource> source_;
  zip* archive_;
  uint64_t entries_;
  uint64_t next_index_ = 0;
  std::string name_;
  FileType type_ = FileType::other;
  // The open entry: its data as stored, and what the directory says of it.
  zip_file* file_ = nullptr;
  bool deflated_ = false;
  bool stored_ended_ = false;  // every stored byte of the entry was read
  uint64_t size_ = 0;
  uint32_t crc_ = 0;
  uint64_t read_ = 0;      // bytes of the entry's data handed out
  uint32_t read_crc_ = 0;  // and their CRC
  Inflater inflater_;
  std::string in_, out_;  // the pieces as stored and as inflated
};

}  // namespace brental
