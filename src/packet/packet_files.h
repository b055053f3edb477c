// The unpacked packet's files, opened for one reading of it: MESSAGES.DAT,
// CONTROL.DAT read as far as its header block, and the walk over its
// conferences. The accounting opens one per packet; each search opens one
// of its own, so a search never disturbs the packet's state.
//
// A packet with numbered index files is read through them; one without any
// is read by walking MESSAGES.DAT once, and a later reading of the same
// packet may reuse the positions that walk found. A packet that the
// built-in reader holds in memory is read from there.
#pragma once

#include <memory>

#include "packet/conference_walk.h"
#include "packet/control_file.h"
#include "packet/full_name_reader.h"
#include "packet/index_headers.h"
#include "packet/messages_walk.h"
#include "packet/scratch_dir.h"
#include "packet/stored_packet.h"
#include "util/env.h"
#include "util/fatal_error.h"
#include "util/line_reader.h"

namespace brental {

class PacketFiles {
 public:
  // Opens MESSAGES.DAT, then CONTROL.DAT, and reads the header block.
  // Throws FatalError "Error: Could not open MESSAGES.DAT !" (or
  // CONTROL.DAT) with the given cleanup when one does not open.
  // Requires: env and files outlive this.
  PacketFiles(Env& env, const ScratchFiles& files, ScratchCleanup cleanup_on_failure,
              std::shared_ptr<const MessagePositions> known_positions = nullptr);
  // Reads the header block of a packet in memory.
  explicit PacketFiles(std::shared_ptr<const StoredPacket> packet);
  PacketFiles(const PacketFiles&) = delete;
  PacketFiles& operator=(const PacketFiles&) = delete;

  const PacketHeaderBlock& header_block() const { return header_block_; }
  // The one walk over the conferences of this reading.
  ConferenceWalk& conference_walk() { return *walk_; }
  // Where the walk of MESSAGES.DAT found the headers; null when the packet
  // is read through its index files.
  const std::shared_ptr<const MessagePositions>& walked_positions() const { return positions_; }
  // Whether the headers were found by a walk of MESSAGES.DAT, on either path.
  bool found_by_walk() const { return positions_ || (stored_ && !stored_->has_index_files); }
  // HEADERS.DAT and MESSAGES.DAT of the scratch directory, for the full
  // names (--full-names).
  FullNameInput& full_name_input() { return *full_name_input_; }

 private:
  std::shared_ptr<const StoredPacket> stored_;
  std::unique_ptr<RandomAccessFile> messages_;
  std::unique_ptr<SequentialFile> control_file_;
  std::unique_ptr<LineReader> control_;
  std::unique_ptr<PacketHeaders> headers_;
  std::shared_ptr<const MessagePositions> positions_;
  PacketHeaderBlock header_block_;
  std::unique_ptr<ConferenceWalk> walk_;
  std::unique_ptr<FullNameInput> full_name_input_;
};

}  // namespace brental
