// The one open packet: unpacking it into the scratch directory, its control
// file and conference list, and the message headers behind each index.
//
// Per packet: set_packet_path, open_packet, then next_conference as many
// times as conference_entries gives plus one, each call that opens a
// conference followed by reading its headers, and close_packet before the
// next packet. The last packet stays unpacked while the menu runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "console/printer.h"
#include "packet/message_header.h"
#include "packet/scratch_dir.h"
#include "util/env.h"
#include "util/line_reader.h"

namespace brental {

// The archiver's argument vector: its path, then the words of the rest of
// the command line (split at blanks, no quoting, at most 40 words in all).
// The placeholders are filled in inside the words, so the packet's path is
// always exactly one argument, and it never reads as an option.
std::vector<std::string> archiver_arguments(const Config& config, const std::string& packet_path);

// Buffered reading of a conference's index records. Trailing bytes that make
// no whole record are ignored.
class IndexReader {
 public:
  explicit IndexReader(std::unique_ptr<SequentialFile> file) : file_(std::move(file)) {}
  // True when no whole record is left.
  bool at_end();
  // Requires: !at_end().
  IndexRecord next();

 private:
  std::unique_ptr<SequentialFile> file_;
  char buffer_[kIndexRecordSize * 4096];
  size_t position_ = 0;
  size_t length_ = 0;
};

class PacketReader {
 public:
  // Requires: env, printer and config outlive the reader.
  PacketReader(Env& env, Printer& printer, const Config& config)
      : env_(env), printer_(printer), config_(config) {}

  void set_packet_path(const std::string& path) { path_ = path; }
  const std::string& path() const { return path_; }

  // Creates the scratch directory, runs the archiver, opens MESSAGES.DAT and
  // CONTROL.DAT, shows the BBS header block and reads the number of
  // conferences. Throws FatalError when a step that must succeed fails.
  void open_packet();
  // Closes the packet's files and removes the scratch directory.
  void close_packet();

  // Reads the next number/name pair of the conference list and opens its
  // index file. Returns 0 when the conference is ready to be read, -1 when
  // the pair is no conference or its index file is missing.
  int next_conference();
  int conference_entries() const { return entry_count_; }
  int conference_number() const { return current_number_; }
  const std::string& conference_name() const { return current_name_; }

  // No index record is left in the current conference.
  bool index_at_end();
  // Reads the next index record and the header it names. False when the
  // record is damaged (see message_header.h); it is then skipped and
  // counted in skipped_records().
  bool read_message_header(MessageHeader& header);
  // Damaged records of the current conference so far.
  int skipped_records() const { return skipped_records_; }

  // Values of the packet most recently opened, for the list file.
  const std::string& packet_bbs_name() const { return packet_bbs_name_; }
  const std::string& packet_date() const { return packet_date_; }
  const std::string& packet_time() const { return packet_time_; }

  // The unpacked files, found whatever their case.
  const ScratchFiles& scratch_files() const { return scratch_files_; }

 private:
  void create_scratch_dir();
  void run_archiver();
  void show_packet_header();
  // The next line of CONTROL.DAT; false (and empty) when the file has ended.
  bool read_control_line(std::string& line, size_t max_chars);

  Env& env_;
  Printer& printer_;
  const Config& config_;

  std::string path_;
  std::unique_ptr<RandomAccessFile> messages_;
  std::unique_ptr<SequentialFile> control_file_;
  std::unique_ptr<LineReader> control_;
  std::unique_ptr<IndexReader> index_;
  ScratchFiles scratch_files_;
  int entry_count_ = 0;
  int current_number_ = -1;
  std::string current_name_ = "<ERR>";
  int skipped_records_ = 0;
  uint64_t message_blocks_ = 0;

  std::string packet_bbs_name_;
  std::string packet_date_;
  std::string packet_time_;
  std::string line_;
};

}  // namespace brental
