// An archive read in-process with libarchive, entry by entry, each entry's
// data streamed in pieces. Only the formats QWK packets come in are enabled
// (ZIP, LHA/LZH, 7z, RAR 3 and 5, cabinet) and no compression filter of
// their own, so a gzip or tar file is an unrecognized format. A ZIP is read
// by its central directory, so one cut short is an error, as for unzip.
// The bytes come through the Env, so tests and the fuzz target read
// archives from memory.
//
// Nothing is ever written: entries are names and bytes, never paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "packet/archive_error.h"
#include "packet/entry_stream.h"
#include "util/env.h"

struct archive;
struct archive_entry;

namespace brental {

class ArchiveStream : public EntryStream {
 public:
  // Requires: file outlives the stream. Throws NotAnArchiveError when no
  // packet format reads the file, ArchiveError or ArchiveFileError as
  // next_entry does.
  explicit ArchiveStream(RandomAccessFile& file);
  ~ArchiveStream() override;
  ArchiveStream(const ArchiveStream&) = delete;
  ArchiveStream& operator=(const ArchiveStream&) = delete;

  // Moves to the next entry, skipping what was not read of the last one.
  // False after the last entry. Throws ArchiveError, or ArchiveFileError
  // when the file could not be read (as every call below may).
  bool next_entry() override;
  // The entry's name as stored; empty when it has none.
  std::string_view name() const override { return name_; }
  // What the entry is: a plain file, or a directory, link, hard link or
  // device.
  FileType type() const override { return type_; }

  // The next piece of the entry's data, valid until the next call; false at
  // the entry's end. Throws ArchiveError, also when a piece does not follow
  // the one before (a hole, or a piece out of order).
  bool read_piece(std::string_view* piece) override;

 private:
  friend struct ArchiveCallbacks;  // libarchive's reading of file_
  // Opens archive_ over the file from its start with the formats that
  // enable_formats turns on. False when none of them reads it, with
  // libarchive's reason in *reason (when not null) and archive_ null.
  bool open(void (*enable_formats)(archive*), std::string* reason);
  [[noreturn]] void fail(const char* what) const;
  // Throws ArchiveFileError when a read of file_ failed.
  void check_file_read() const;

  RandomAccessFile& file_;
  // The file's size, asked once: libarchive skips over every entry it does
  // not read, and a packet may hold a million.
  uint64_t size_;
  uint64_t position_ = 0;  // where libarchive reads next
  std::string buffer_;     // what it was given last
  Status read_status_;     // the first failed read of file_, which libarchive only sees as fatal
  archive* archive_ = nullptr;
  std::string name_;
  FileType type_ = FileType::other;
  uint64_t entry_offset_ = 0;  // data bytes of the entry read so far
};

}  // namespace brental
