// One reading of a packet loaded into memory (stored_packet.h):
// CONTROL.DAT read as far as its header block, and the walk over its
// conferences. The accounting opens one per packet; each search opens one
// of its own, so a search never disturbs the packet's state.
//
// Both ways of reading a packet load it through the one loader
// (packet_loader.h): the built-in reader from the archive, the external
// path from the scratch directory the archiver unpacked it into.
#pragma once

#include <memory>

#include "packet/conference_walk.h"
#include "packet/control_file.h"
#include "packet/full_name_reader.h"
#include "packet/packet_loader.h"
#include "packet/scratch_dir.h"
#include "packet/stored_packet.h"
#include "util/env.h"
#include "util/fatal_error.h"
#include "util/line_reader.h"

namespace brental {

class PacketFiles {
 public:
  // Loads the unpacked packet of the scratch directory (load_unpacked_packet:
  // MESSAGES.DAT, then CONTROL.DAT must open) and reads the header block.
  // Throws FatalError, with the given cleanup when a file does not open.
  // Requires: env and files outlive this.
  PacketFiles(Env& env, const ScratchFiles& files, ScratchCleanup cleanup_on_failure,
              const LoadOptions& options = {});
  // Reads the header block of a packet in memory.
  explicit PacketFiles(std::shared_ptr<const StoredPacket> packet);
  PacketFiles(const PacketFiles&) = delete;
  PacketFiles& operator=(const PacketFiles&) = delete;

  const PacketHeaderBlock& header_block() const { return header_block_; }
  // The one walk over the conferences of this reading.
  ConferenceWalk& conference_walk() { return *walk_; }
  // Whether the headers were found by a walk of MESSAGES.DAT.
  bool found_by_walk() const { return !stored_->has_index_files; }
  // HEADERS.DAT and the text after the headers, for the full names
  // (--full-names).
  FullNameInput& full_name_input() { return *full_name_input_; }
  // The packet in memory.
  const std::shared_ptr<const StoredPacket>& stored_packet() const { return stored_; }

 private:
  std::shared_ptr<const StoredPacket> stored_;
  std::unique_ptr<SequentialFile> control_file_;
  std::unique_ptr<LineReader> control_;
  std::unique_ptr<PacketHeaders> headers_;
  PacketHeaderBlock header_block_;
  std::unique_ptr<ConferenceWalk> walk_;
  std::unique_ptr<FullNameInput> full_name_input_;
};

}  // namespace brental
