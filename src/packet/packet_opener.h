// Opens the packet being read: unpacks it with the archiver into the
// scratch directory, which it creates, owns and removes, or has the
// built-in reader read the archive; either way the packet is loaded into
// memory (packet_loader.h) and held while it is read.
//
// Per packet: set_packet_path, open_packet, then the walk over its
// conferences, and close_packet before the next packet. The last packet
// stays unpacked until the run ends (the searches read the models the run
// keeps, not these files).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "packet/builtin_reader.h"
#include "packet/packet_files.h"
#include "packet/scratch_dir.h"
#include "util/env.h"

namespace brental {

// The archiver of the configuration: the program that is run and the rest
// of its command line, its leading blank included; or none, when the
// built-in reader reads the packets.
struct ArchiverCommand {
  std::string path;
  std::string rest;
  bool builtin_reader = false;
};

// The archiver's argument vector: its path, then the words of the rest of
// the command line (split at blanks, no quoting, at most 40 words in all).
// The placeholders are filled in inside the words, so the packet's path is
// always exactly one argument, and it never reads as an option. [TOPATH]
// is the scratch directory and a '/'.
std::vector<std::string> archiver_arguments(const ArchiverCommand& archiver,
                                            const std::string& packet_path,
                                            const std::string& scratch_dir);

class PacketOpener {
 public:
  // Requires: env and console outlive the opener.
  PacketOpener(Env& env, Console& console, std::string scratch_dir)
      : env_(env), console_(console), scratch_dir_(std::move(scratch_dir)) {}

  // Requires: set before the first open_packet.
  void set_archiver(ArchiverCommand archiver) { archiver_ = std::move(archiver); }

  void set_packet_path(const std::string& path) { path_ = path; }
  const std::string& path() const { return path_; }
  const std::string& scratch_dir() const { return scratch_dir_; }

  // What the loader keeps beyond the statistics' needs.
  void set_load_options(LoadOptions options) { load_options_ = std::move(options); }
  // Told while the next packets stream (LoadOptions::watcher); null for
  // none. Requires: watcher outlives their loads.
  void set_stream_watcher(StreamWatcher* watcher) { load_options_.watcher = watcher; }

  // Creates the scratch directory, runs the archiver and loads the unpacked
  // packet (MESSAGES.DAT and CONTROL.DAT must open), and reads the header
  // block; with the built-in reader, loads it from the archive instead. Throws FatalError when a
  // step that must succeed fails. The files stay open until close_packet.
  PacketFiles& open_packet();
  // Closes the packet's files and removes the scratch directory (the
  // built-in reader has none).
  void close_packet();
  // Lets the open packet's model go, the scratch directory staying: a run
  // without searches needs it no more once it is counted.
  void drop_packet_model();
  // Removes the scratch directory: whole when this run created it, by the
  // rule for one found left over otherwise.
  void remove_scratch_dir();
  // An archiver of this run ended with a failure after unpacking a packet
  // that could be read: its counts may come from damaged data.
  bool archiver_failed() const { return archiver_failed_; }
  // The same for the open packet: killed, out of disk space or with a CRC
  // error, the archiver may have left its files cut short.
  bool unpacked_in_part() const { return unpacked_in_part_; }

  // The unpacked files, found whatever their case.
  const ScratchFiles& scratch_files() const { return scratch_files_; }
  // The open packet's model, as either reading path loaded it.
  std::shared_ptr<const StoredPacket> stored_packet() const { return stored_; }

 private:
  // Throws FatalError, one line with the reason, when the packet file
  // cannot be opened for reading (before any archiver is asked).
  void check_readable();
  void create_scratch_dir();
  // Runs the archiver and says how it ended.
  ProgramExit run_archiver();

  Env& env_;
  Console& console_;
  ArchiverCommand archiver_;
  const std::string scratch_dir_;
  std::string path_;
  bool created_scratch_dir_ = false;  // by this run, and not removed since
  bool archiver_failed_ = false;
  bool unpacked_in_part_ = false;
  ScratchFiles scratch_files_;
  LoadOptions load_options_;
  std::shared_ptr<const StoredPacket> stored_;
  std::unique_ptr<PacketFiles> files_;
};

}  // namespace brental
