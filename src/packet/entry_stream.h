// A packet's files as a stream of entries, each read once from its first
// byte to its last: the entries of an archive read in-process
// (archive_stream.h), or the files an archiver unpacked into the scratch
// directory (scratch_entries.h). The one loader (packet_loader.h) reads
// either.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/env.h"

namespace brental {

class EntryStream {
 public:
  virtual ~EntryStream() = default;
  // Moves to the next entry, skipping what was not read of the last one.
  // False after the last entry.
  virtual bool next_entry() = 0;
  // The entry's name as stored; empty when it has none.
  virtual std::string_view name() const = 0;
  // What the entry is, as a directory listing would tell.
  virtual FileType type() const = 0;
  bool is_regular_file() const { return type() == FileType::regular; }
  // The next piece of the entry's data, valid until the next call; false at
  // the entry's end.
  virtual bool read_piece(std::string_view* piece) = 0;
  // The names of the entries after this one, where the stream knows them
  // before it reads them (a ZIP's central directory, the scratch
  // directory's listing); none where it cannot tell.
  virtual std::optional<std::vector<std::string>> names_after() const { return std::nullopt; }
};

}  // namespace brental
