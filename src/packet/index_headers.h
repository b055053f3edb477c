// Headers found through the conferences' index files: NNN.NDX lists the
// block of each message's header in MESSAGES.DAT (layouts in
// message_header.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "packet/block_window.h"
#include "packet/header_source.h"
#include "packet/scratch_dir.h"
#include "util/env.h"

namespace brental {

// Buffered reading of a conference's index records. Trailing bytes that make
// no whole record are ignored.
class IndexReader {
 public:
  // file_name is what an error names.
  IndexReader(std::unique_ptr<SequentialFile> file, std::string file_name)
      : file_(std::move(file)), file_name_(std::move(file_name)) {}
  // True when no whole record is left. Throws FatalError when a read
  // fails.
  bool at_end();
  // Requires: !at_end().
  IndexRecord next();

 private:
  std::unique_ptr<SequentialFile> file_;
  std::string file_name_;
  char buffer_[kIndexRecordSize * 4096];
  size_t position_ = 0;
  size_t length_ = 0;
};

// One conference's headers: each index record's header read from
// MESSAGES.DAT; a record naming no block of the file is damaged.
class IndexHeaderSource : public HeaderSource {
 public:
  // Requires: messages outlives the source.
  IndexHeaderSource(std::unique_ptr<SequentialFile> index, std::string index_name,
                    BlockWindow& messages, uint64_t message_blocks)
      : index_(std::move(index), std::move(index_name)),
        messages_(messages),
        message_blocks_(message_blocks) {}

  bool next(MessageHeader& header) override;
  int damaged_records() const override { return damaged_; }
  uint64_t block() const override { return block_; }

 private:
  IndexReader index_;
  BlockWindow& messages_;
  uint64_t message_blocks_;
  int damaged_ = 0;
  uint64_t block_ = 0;
};

// The index file of a conference is "%03d.NDX" of its number or, as some
// systems name it, the bare number ("5.NDX"), found whatever its case; a
// link or device by that name counts as missing.
class IndexFileHeaders : public PacketHeaders {
 public:
  // Requires: env, files and messages outlive this.
  IndexFileHeaders(Env& env, const ScratchFiles& files, RandomAccessFile& messages)
      : env_(env),
        files_(files),
        messages_(messages, files.path_of("MESSAGES.DAT")),
        message_blocks_(messages.size() / kHeaderSize) {}

  std::unique_ptr<HeaderSource> open_conference(int number) override;

 private:
  Env& env_;
  const ScratchFiles& files_;
  BlockWindow messages_;
  uint64_t message_blocks_;
};

// Whether the upper-case name is that of an index file named by a number
// ("005.NDX", "5.NDX", "-05.NDX"); PERSONAL.NDX and other names are not.
bool is_numbered_index_name(std::string_view upper_name);

// Whether the packet has any index file named by a number.
bool has_numbered_index_files(const ScratchFiles& files);

}  // namespace brental
